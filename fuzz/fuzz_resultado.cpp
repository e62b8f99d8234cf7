// An exchange document from arbitrary bytes, copied into the import's result document as it is
// read: the bytes must be those libxml2 saves for the document's tree with the same changes, and
// a document the tree refuses must be refused by the copy.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

#include "exchange/result_document.h"
#include "exchange/xml_document.h"
#include "platform/error.h"

namespace {

void block(toa::xml::ElementWriter& writer) {
    writer.open("ERROR");
    writer.leaf("salida", "dato", "CN_ERROR", "0 <&> ñ €");
    writer.close();
}

// The tree's result, or none when the document is refused or is no exchange document.
bool fromTree(std::string_view bytes, std::string& saved) {
    toa::xml::Document doc;
    try {
        doc.load(toa::xml::Source::memory(bytes, "fuzz.xml"));
    } catch (const toa::Error&) {
        return false;
    }
    const std::vector<toa::xml::Node> lists = doc.selectNodes("/SERVICIO/SALIDAS");
    if (lists.empty()) return false;
    toa::xml::Node root = doc.documentElement();
    root.removeChild(lists.front());
    root.appendChild(doc.createElement("SALIDAS"));
    toa::xml::Node into = root.selectSingleNode("SALIDAS");
    toa::xml::Node error = doc.createElement("ERROR");
    into.appendChild(error);
    toa::xml::Node item = doc.createElement("salida");
    item.setAttribute("dato", "CN_ERROR");
    item.setText("0 <&> ñ €");
    error.appendChild(item);
    saved = doc.serialize();
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string expected;
    const bool accepted = fromTree(bytes, expected);
    std::ostringstream copy;
    try {
        toa::exchange::writeResultDocument(toa::xml::Source::memory(bytes, "fuzz.xml"), copy,
                                           &block);
    } catch (const toa::Error&) {
        if (accepted) std::abort();
        return 0;
    }
    if (!accepted || copy.str() != expected) std::abort();
    return 0;
}
