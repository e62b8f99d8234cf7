#include "exchange/xml_encodings.h"

#include <algorithm>
#include <array>

#include "platform/ansi.h"

namespace toa::xml {
namespace {

// Each encoding under its name and the aliases of it in use (IANA's, and libxml2's "ASCII").
constexpr std::array<std::string_view, 19> kNames = {
    "UTF-8",                                    //
    "UTF-16",       "UTF-16LE",    "UTF-16BE",  //
    "ISO-8859-1",   "ISO_8859-1",  "ISO-IR-100", "LATIN1",
    "L1",           "IBM819",      "CP819",      "CSISOLATIN1",  //
    "ISO-8859-15",  "ISO_8859-15", "LATIN-9",                    //
    "WINDOWS-1252", "CP1252",                                    //
    "US-ASCII",     "ASCII",                                     //
};

}  // namespace

bool acceptedEncoding(std::string_view name) {
    return std::any_of(kNames.begin(), kNames.end(),
                       [&](std::string_view known) { return equalsIgnoringCase(name, known); });
}

// libxml2 2.9 keeps the name with the input when it converts from that encoding, with the
// context for UTF-8 and UTF-16; newer versions keep every name with the context.
const char* declaredEncoding(const xmlParserCtxt* ctxt) {
    if (ctxt->input != nullptr && ctxt->input->encoding != nullptr)
        return reinterpret_cast<const char*>(ctxt->input->encoding);
    return reinterpret_cast<const char*>(ctxt->encoding);
}

const char* convertedEncoding(const xmlParserCtxt* ctxt) {
    const xmlParserInput* input = ctxt->input;
    if (input == nullptr || input->buf == nullptr || input->buf->encoder == nullptr) return nullptr;
    return input->buf->encoder->name;
}

}  // namespace toa::xml
