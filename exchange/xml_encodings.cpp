#include "exchange/xml_encodings.h"

#include <libxml/encoding.h>

#include <algorithm>
#include <array>

#include "platform/ansi.h"

namespace toa::xml {
namespace {

// Each spelling of the accepted encodings in use (IANA's names and aliases, and libxml2's
// "ASCII"), with the name libxml2 knows the encoding by without iconv, which libxml2 for Windows
// lacks; none where libxml2 knows the spelling itself (WINDOWS-1252 and CP1252 are the service's
// own conversion).
struct Spelling {
    const char* name;
    const char* builtIn;
};
constexpr std::array<Spelling, 19> kSpellings = {{
    {"UTF-8", nullptr},           {"UTF-16", nullptr},
    {"UTF-16LE", nullptr},        {"UTF-16BE", nullptr},
    {"ISO-8859-1", nullptr},      {"ISO_8859-1", "ISO-8859-1"},
    {"ISO-IR-100", "ISO-8859-1"}, {"LATIN1", "ISO-8859-1"},
    {"L1", "ISO-8859-1"},         {"IBM819", "ISO-8859-1"},
    {"CP819", "ISO-8859-1"},      {"CSISOLATIN1", "ISO-8859-1"},
    {"ISO-8859-15", nullptr},     {"ISO_8859-15", "ISO-8859-15"},
    {"LATIN-9", "ISO-8859-15"},   {"WINDOWS-1252", nullptr},
    {"CP1252", nullptr},          {"US-ASCII", nullptr},
    {"ASCII", nullptr},
}};

// The characters of an XML declaration in EBCDIC, those every EBCDIC code page shares; any other
// byte as a NUL, which no name holds.
char fromEbcdic(unsigned char byte) {
    const auto in = [&](unsigned char first, unsigned char last) {
        return byte >= first && byte <= last;
    };
    if (in(0x81, 0x89)) return static_cast<char>('a' + (byte - 0x81));
    if (in(0x91, 0x99)) return static_cast<char>('j' + (byte - 0x91));
    if (in(0xA2, 0xA9)) return static_cast<char>('s' + (byte - 0xA2));
    if (in(0xC1, 0xC9)) return static_cast<char>('A' + (byte - 0xC1));
    if (in(0xD1, 0xD9)) return static_cast<char>('J' + (byte - 0xD1));
    if (in(0xE2, 0xE9)) return static_cast<char>('S' + (byte - 0xE2));
    if (in(0xF0, 0xF9)) return static_cast<char>('0' + (byte - 0xF0));
    switch (byte) {
        case 0x05:
        case 0x0D:
        case 0x15:
        case 0x25:
        case 0x40:
            return ' ';
        case 0x4B:
            return '.';
        case 0x4C:
            return '<';
        case 0x60:
            return '-';
        case 0x61:
            return '/';
        case 0x6D:
            return '_';
        case 0x6E:
            return '>';
        case 0x6F:
            return '?';
        case 0x7A:
            return ':';
        case 0x7D:
            return '\'';
        case 0x7E:
            return '=';
        case 0x7F:
            return '"';
        default:
            return '\0';
    }
}

// The encoding an XML declaration at the start of `text` names; empty when it names none.
std::string encodingDeclaredIn(std::string_view text) {
    if (!text.starts_with("<?xml")) return {};
    text = text.substr(0, text.find("?>"));
    std::size_t at = text.find("encoding");
    if (at == std::string_view::npos) return {};
    at = text.find_first_not_of(' ', at + 8);
    if (at == std::string_view::npos || text[at] != '=') return {};
    at = text.find_first_not_of(' ', at + 1);
    if (at == std::string_view::npos || (text[at] != '"' && text[at] != '\'')) return {};
    const std::size_t end = text.find(text[at], at + 1);
    if (end == std::string_view::npos) return {};
    return std::string(text.substr(at + 1, end - at - 1));
}

}  // namespace

bool acceptedEncoding(std::string_view name) {
    return std::any_of(kSpellings.begin(), kSpellings.end(),
                       [&](const Spelling& known) { return equalsIgnoringCase(name, known.name); });
}

void registerEncodingSpellings() {
    for (const Spelling& spelling : kSpellings) {
        if (spelling.builtIn != nullptr) xmlAddEncodingAlias(spelling.builtIn, spelling.name);
    }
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

std::optional<FirstBytesEncoding> encodingOfFirstBytes(std::string_view bytes) {
    const xmlCharEncoding family = xmlDetectCharEncoding(
        reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    switch (family) {
        case XML_CHAR_ENCODING_EBCDIC: {
            std::string text(bytes.size(), '\0');
            std::transform(bytes.begin(), bytes.end(), text.begin(),
                           [](char byte) { return fromEbcdic(static_cast<unsigned char>(byte)); });
            return FirstBytesEncoding{"EBCDIC", encodingDeclaredIn(text)};
        }
        case XML_CHAR_ENCODING_UCS4BE:
        case XML_CHAR_ENCODING_UCS4LE:
        case XML_CHAR_ENCODING_UCS4_2143:
        case XML_CHAR_ENCODING_UCS4_3412:
            return FirstBytesEncoding{xmlGetCharEncodingName(family), {}};
        default:
            return std::nullopt;
    }
}

}  // namespace toa::xml
