// Writing a document out: the tree as it stands, and elements written straight into a copied
// document where they would stand had they been appended to its tree, which must give the same
// bytes.
#include <new>
#include <utility>

#include "exchange/windows1252_handler.h"
#include "exchange/xml_document.h"
#include "exchange/xml_escape.h"
#include "exchange/xml_libxml.h"
#include "exchange/xml_output.h"
#include "exchange/xml_text.h"
#include "platform/atomic_file.h"

namespace toa::xml {
namespace {

const char* encodingOf(const xmlDoc* doc) {
    return doc->encoding != nullptr ? reinterpret_cast<const char*>(doc->encoding) : "UTF-8";
}

// `save` with a document too large for the memory left raises XmlError saying so, never
// std::bad_alloc; what the save held is freed by then, and the file is as it was.
template <class Save>
void savingInMemory(const std::string& name, Save save) {
    try {
        save();
    } catch (const std::bad_alloc&) {
        throw XmlError("No hay memoria suficiente para guardar el documento XML " + name);
    }
}

}  // namespace

// ---- The tree as it stands ----

std::string Document::serialize() const {
    if (doc_ == nullptr) throw XmlError("No hay documento XML");
    registerWindows1252Encoding();
    const char* encoding = encodingOf(doc_);
    xmlChar* bytes = nullptr;
    int size = 0;
    xmlDocDumpFormatMemoryEnc(doc_, &bytes, &size, encoding, 1);
    const XmlString owned(bytes);
    if (bytes == nullptr || size < 0) {
        throw XmlError("No se puede escribir el documento XML en la codificación " +
                       std::string(encoding));
    }
    return std::string(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size));
}

void Document::save(const std::filesystem::path& path) const {
    savingInMemory(path.string(), [&] {
        const std::string bytes = serialize();
        writeFileAtomically(path, [&bytes](std::ostream& out) {
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        });
    });
}

// ---- Elements written straight into a copied document ----

void ElementWriter::write(std::string_view utf8) {
    out_.write(utf8);
}

void ElementWriter::checkName(std::string_view name, std::string_view what) {
    for (const std::string& known : names_) {
        if (known == name) return;
    }
    xml::checkName(name, what);
    names_.emplace_back(name);
}

void ElementWriter::startChild() {
    if (tagOpen_) {
        write(formatted_ ? ">\n" : ">");
        tagOpen_ = false;
    }
    if (formatted_) appendIndent(out_.pending(), level_ + static_cast<int>(open_.size()));
}

void ElementWriter::endChild() {
    if (formatted_) write("\n");
}

// `attribute` none for an element without attributes.
void ElementWriter::startTag(std::string_view name, const std::string_view* attribute,
                             std::string_view utf8Value) {
    checkName(name, "elemento");
    if (attribute) {
        checkName(*attribute, "atributo");
        checkXmlText(utf8Value, [&] { return "el atributo «" + std::string(*attribute) + "»"; });
    }
    startChild();
    write("<");
    write(name);
    if (attribute) {
        write(" ");
        write(*attribute);
        write("=\"");
        appendEscaped(out_.pending(), utf8Value, attributeEscape);
        write("\"");
    }
}

void ElementWriter::openTag(std::string_view name, const std::string_view* attribute,
                            std::string_view utf8Value) {
    startTag(name, attribute, utf8Value);
    open_.emplace_back(name);
    tagOpen_ = true;
}

void ElementWriter::open(std::string_view name) {
    openTag(name, nullptr, {});
}

void ElementWriter::open(std::string_view name, std::string_view attribute,
                         std::string_view utf8Value) {
    openTag(name, &attribute, utf8Value);
}

void ElementWriter::close() {
    if (open_.empty()) throw XmlError("No hay ningún elemento abierto que cerrar");
    const std::string name = std::move(open_.back());
    open_.pop_back();
    if (tagOpen_) {
        write("/>");  // no children
        tagOpen_ = false;
    } else {
        if (formatted_) appendIndent(out_.pending(), level_ + static_cast<int>(open_.size()));
        write("</");
        write(name);
        write(">");
    }
    endChild();
}

void ElementWriter::leaf(std::string_view name, std::string_view attribute,
                         std::string_view utf8Value, std::string_view utf8Text) {
    checkXmlText(utf8Text, [&] { return "«" + std::string(name) + "»"; });
    startTag(name, &attribute, utf8Value);
    write(">");
    appendEscaped(out_.pending(), utf8Text, textEscape);
    write("</");
    write(name);
    write(">");
    endChild();
}

}  // namespace toa::xml
