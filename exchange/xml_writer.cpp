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
    // A document without a declared encoding is written as UTF-8.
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
    // The final 1 asks libxml2 to indent the tree.
    xmlDocDumpFormatMemoryEnc(doc_, &bytes, &size, encoding, 1);
    // Owned before the check, so the buffer is freed on the throw as well.
    const XmlString owned(bytes);
    if (bytes == nullptr || size < 0) {
        throw XmlError("No se puede escribir el documento XML en la codificación " +
                       std::string(encoding));
    }
    return std::string(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size));
}

void Document::save(const std::filesystem::path& path) const {
    savingInMemory(path.string(), [&] {
        // The whole document is serialized before writeFileAtomically is reached, so a failing
        // dump throws without touching the file.
        const std::string bytes = serialize();
        writeFileAtomically(path, [&bytes](std::ostream& out) {
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        });
    });
}

// ---- Elements written straight into a copied document ----

const ElementWriter::Tag* ElementWriter::findTag(std::string_view name,
                                                 const std::string_view* attribute) const {
    // Linear search over tags_: a pair matches only with the same name and the same attribute
    // name, or with no attribute on both sides.
    for (const Tag& tag : tags_) {
        if (tag.name == name && tag.hasAttribute == (attribute != nullptr) &&
            (!attribute || tag.attribute == *attribute))
            return &tag;
    }
    return nullptr;
}

std::size_t ElementWriter::addTag(std::string_view name, const std::string_view* attribute) {
    // Names are checked only when a pair is first seen; later elements reuse the checked Tag.
    checkName(name, "elemento");
    if (attribute) checkName(*attribute, "atributo");
    Tag tag{.name = std::string(name),
            .attribute = attribute ? std::string(*attribute) : std::string(),
            .hasAttribute = attribute != nullptr,
            .start = "<" + std::string(name),
            .end = "</" + std::string(name) + (formatted_ ? ">\n" : ">")};
    // With name "A" and attribute "id", start becomes "<A id=\"" and end "</A>\n" when formatted.
    if (attribute) tag.start.append(" ").append(*attribute).append("=\"");
    tags_.push_back(std::move(tag));
    // Callers keep indexes, not pointers, because push_back may move the vector's elements.
    return tags_.size() - 1;
}

std::size_t ElementWriter::tagOf(std::string_view name, const std::string_view* attribute) {
    const Tag* known = findTag(name, attribute);
    // The index is the found pointer's distance into tags_.
    return known ? static_cast<std::size_t>(known - tags_.data()) : addTag(name, attribute);
}

const std::string& ElementWriter::indent(std::size_t level) {
    // Builds each missing level up to `level` with appendIndent and caches it, so each indent is
    // built once.
    while (indents_.size() <= level) {
        std::string text;
        appendIndent(text, static_cast<int>(indents_.size()));
        indents_.push_back(std::move(text));
    }
    return indents_[level];
}

void ElementWriter::startChild() {
    std::string& out = out_.pending();
    // The parent's start tag gets its '>' now that it has a child.
    if (tagOpen_) {
        out.append(formatted_ ? ">\n" : ">");
        tagOpen_ = false;
    }
    // Depth is the writer's base level plus the elements opened through it: level_ 2 with one open
    // element indents at level 3.
    if (formatted_) out.append(indent(static_cast<std::size_t>(level_) + open_.size()));
}

// Checked as it is escaped: a value the document cannot carry takes back what the element
// wrote and raises the check's XmlError.
void ElementWriter::startTag(const Tag& tag, std::string_view utf8Value) {
    std::string& out = out_.pending();
    // before and tagWasOpen let a refused value undo startChild as well, leaving pending output as
    // it was.
    const std::size_t before = out.size();
    const bool tagWasOpen = tagOpen_;
    startChild();
    out.append(tag.start);
    // Without an attribute the start stops at the name; the caller leaves the tag open for a later
    // '>' or '/>'.
    if (!tag.hasAttribute) return;
    if (!appendCarried(out, utf8Value, attributeEscape)) {
        out.resize(before);
        tagOpen_ = tagWasOpen;
        // appendCarried and textFault refuse the same characters, so this rescan always throws; it
        // is there only to word the error.
        checkXmlText(utf8Value, [&] { return "el atributo «" + tag.attribute + "»"; });
    }
    out.push_back('"');
}

void ElementWriter::open(std::string_view name) {
    const std::size_t tag = tagOf(name, nullptr);
    startTag(tags_[tag], {});
    // open_ holds the tag's index; tagOpen_ stays true until a child or close() ends the start
    // tag.
    open_.push_back(tag);
    tagOpen_ = true;
    // The sink may hand on only here, after a whole step, never in the middle of a tag.
    out_.written();
}

void ElementWriter::open(std::string_view name, std::string_view attribute,
                         std::string_view utf8Value) {
    const std::size_t tag = tagOf(name, &attribute);
    startTag(tags_[tag], utf8Value);
    open_.push_back(tag);
    tagOpen_ = true;
    out_.written();
}

void ElementWriter::close() {
    if (open_.empty()) throw XmlError("No hay ningún elemento abierto que cerrar");
    const Tag& tag = tags_[open_.back()];
    open_.pop_back();
    std::string& out = out_.pending();
    if (tagOpen_) {
        // An element whose start tag is still open had no children and takes the empty form, as in
        // <A id="1"/>.
        out.append(formatted_ ? "/>\n" : "/>");  // no children
        tagOpen_ = false;
    } else {
        // Indented at the closed element's own depth, counted after pop_back.
        if (formatted_) out.append(indent(static_cast<std::size_t>(level_) + open_.size()));
        out.append(tag.end);
    }
    out_.written();
}

ElementWriter::Leaf ElementWriter::leafForm(std::string_view name, std::string_view attribute,
                                            std::string_view utf8Value) {
    const std::size_t tag = tagOf(name, &attribute);
    for (std::size_t form = 0; form < leafForms_.size(); ++form) {
        // A form is reused only when both the tag and the exact value match; otherwise the value
        // is escaped into a new start tag once.
        if (leafForms_[form].tag == tag && leafForms_[form].value == utf8Value) return {form};
    }
    std::string start = tags_[tag].start;
    if (!appendCarried(start, utf8Value, attributeEscape)) {
        // Throws for a refused value, so nothing is stored.
        checkXmlText(utf8Value, [&] { return "el atributo «" + std::string(attribute) + "»"; });
    }
    start.append("\">");
    leafForms_.push_back({tag, std::string(utf8Value), std::move(start)});
    // The index stays valid because leafForms_ only grows.
    return {leafForms_.size() - 1};
}

// Checked as it is escaped: a text the document cannot carry takes back what the element wrote
// and raises the check's XmlError.
void ElementWriter::leaf(Leaf form, std::string_view utf8Text) {
    const LeafForm& leaf = leafForms_[form.form];
    const Tag& tag = tags_[leaf.tag];
    std::string& out = out_.pending();
    const std::size_t before = out.size();
    const bool tagWasOpen = tagOpen_;
    startChild();
    out.append(leaf.start);
    if (!appendCarried(out, utf8Text, textEscape)) {
        // Undoes startChild, the start tag and the part of the text already appended before
        // raising the text's error.
        out.resize(before);
        tagOpen_ = tagWasOpen;
        checkXmlText(utf8Text, [&] { return "«" + tag.name + "»"; });
    }
    out.append(tag.end);
    out_.written();
}

// The text is checked before the names, the names before the attribute's value.
void ElementWriter::leaf(std::string_view name, std::string_view attribute,
                         std::string_view utf8Value, std::string_view utf8Text) {
    const auto describe = [&] { return "«" + std::string(name) + "»"; };
    const Tag* known = findTag(name, &attribute);
    if (!known) {
        // For an unseen pair, the text is checked before addTag checks the names.
        checkXmlText(utf8Text, describe);
        known = &tags_[addTag(name, &attribute)];
    }
    std::string& out = out_.pending();
    const std::size_t before = out.size();
    const bool tagWasOpen = tagOpen_;
    bool carried = false;
    // startTag throws on a bad value; the handler checks the text first, so a bad text is reported
    // ahead of a bad value.
    try {
        startTag(*known, utf8Value);
        out.push_back('>');
        carried = appendCarried(out, utf8Text, textEscape);
    } catch (const XmlError&) {
        checkXmlText(utf8Text, describe);
        throw;
    }
    // A refused text undoes startChild, the start tag and its value before raising the text's
    // error.
    if (!carried) {
        out.resize(before);
        tagOpen_ = tagWasOpen;
        checkXmlText(utf8Text, describe);
    }
    out.append(known->end);
    out_.written();
}

}  // namespace toa::xml
