// The copy lays each node out as libxml2's saving of a tree does (with formatting asked for):
// an element whose children include no text has each child on a line of its own, indented by
// its depth, and so do its descendants unless they hold text; one that holds text, and all
// inside it, is written as it stands.
#include "exchange/xml_copy.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/xml_escape.h"
#include "exchange/xml_output.h"

namespace toa::xml {
namespace {

// Which elements, counted from 0 in the order they start, have a text or CDATA child.
class TextHolders final : public ParseEvents {
  public:
    std::vector<bool> found;

    void startElement(xmlParserCtxt*, const StartTag&) override {
        open_.push_back(found.size());
        found.push_back(false);
    }
    void endElement(xmlParserCtxt*, const xmlChar*, const xmlChar*, const xmlChar*) override {
        open_.pop_back();
    }
    void text(xmlParserCtxt*, const xmlChar*, int) override { holdsText(); }
    void cdata(xmlParserCtxt*, const xmlChar*, int) override { holdsText(); }
    void startDocument(xmlParserCtxt*, const char*) override {}
    void doctype(xmlParserCtxt*, const xmlChar*) override {}
    void comment(xmlParserCtxt*, const xmlChar*) override {}
    void processingInstruction(xmlParserCtxt*, const xmlChar*, const xmlChar*) override {}
    void endDocument(xmlParserCtxt*) override {}

  private:
    void holdsText() {
        if (!open_.empty()) found[open_.back()] = true;
    }
    std::vector<std::size_t> open_;
};

// Thrown when the layout is needed and not known: the copy starts over, knowing it.
struct LayoutNeeded {};

}  // namespace

class DocumentCopy final : public ParseEvents {
  public:
    DocumentCopy(std::ostream& stream, CopyEdits& edits, const std::vector<bool>* holdsText)
        : stream_(stream), edits_(edits), holdsText_(holdsText) {}

    void finish() { sink().finish(); }

    void startDocument(xmlParserCtxt* ctxt, const char* encoding) override {
        const std::string name = encoding != nullptr ? encoding : "UTF-8";
        sink_.emplace(stream_, name);
        // Nothing reaches the stream before the layout is known.
        sink().hold(holdsText_ == nullptr);
        std::string& out = sink().pending();
        out.append("<?xml version=");
        appendQuoted(out, ctxt->version != nullptr ? viewOf(ctxt->version) : "1.0");
        out.append(" encoding=\"").append(name).append("\"");
        if (ctxt->standalone == 0) out.append(" standalone=\"no\"");
        if (ctxt->standalone == 1) out.append(" standalone=\"yes\"");
        out.append("?>\n");
    }

    // Nothing it could declare is let through, so it is its name alone.
    void doctype(xmlParserCtxt*, const xmlChar* name) override {
        sink().pending().append("<!DOCTYPE ").append(viewOf(name)).append(">\n");
    }

    void startElement(xmlParserCtxt*, const StartTag& tag) override {
        endCData();
        const std::size_t ordinal = started_++;
        if (leftOut_ > 0) {
            ++leftOut_;
            return;
        }
        const int depth = static_cast<int>(open_.size()) + 1;
        const CopyEdits::Element edit = edits_.atStart(tag, depth);
        if (edit == CopyEdits::Element::LeftOut) {
            leftOut_ = 1;
            return;
        }
        if (!open_.empty()) startChild(Child::Element);
        std::string& out = sink().pending();
        out.push_back('<');
        appendName(out, tag.prefix, tag.localname);
        for (int i = 0; i < tag.namespaceCount; ++i) {
            const std::string_view prefix = viewOf(tag.namespaces[2 * i]);
            out.append(prefix.empty() ? " xmlns" : " xmlns:").append(prefix).push_back('=');
            appendQuoted(out, viewOf(tag.namespaces[2 * i + 1]));
        }
        for (int i = 0; i < tag.attributeCount; ++i) {
            out.push_back(' ');
            appendName(out, tag.attributes[5 * i + 1], tag.attributes[5 * i]);
            out.append("=\"");
            appendEscaped(out, attributeValue(tag, i), attributeEscape);
            out.push_back('"');
        }
        sink().written();
        Open& element = open_.emplace_back();
        element.ordinal = ordinal;
        element.level = depth - 1;
        element.inheritsFormat = depth == 1 || open_[open_.size() - 2].formatted;
        element.appendedTo = edit == CopyEdits::Element::AppendedTo;
    }

    void endElement(xmlParserCtxt*, const xmlChar* localname, const xmlChar* prefix,
                    const xmlChar*) override {
        endCData();
        if (leftOut_ > 0) {
            --leftOut_;
            return;
        }
        Open& element = open_.back();
        if (element.appendedTo) append(element);
        std::string& out = sink().pending();
        if (!element.hasChildren) {
            out.append("/>");
        } else {
            if (element.formatted) appendIndent(out, element.level);
            out.append("</");
            appendName(out, prefix, localname);
            out.push_back('>');
        }
        open_.pop_back();
        endChild();
    }

    void text(xmlParserCtxt*, const xmlChar* utf8, int length) override {
        endCData();
        if (leftOut_ > 0) return;
        startChild(Child::Text);
        appendEscaped(
            sink().pending(),
            std::string_view(reinterpret_cast<const char*>(utf8), static_cast<std::size_t>(length)),
            textEscape);
        sink().written();
    }

    // Sections one after another are one node of the tree, split again only where its text holds
    // "]]>": they are gathered until something else comes.
    void cdata(xmlParserCtxt*, const xmlChar* utf8, int length) override {
        if (leftOut_ > 0) return;
        cdata_.append(reinterpret_cast<const char*>(utf8), static_cast<std::size_t>(length));
        inCData_ = true;
    }

    void comment(xmlParserCtxt* ctxt, const xmlChar* utf8) override {
        endCData();
        // A comment inside the DOCTYPE is not saved with it.
        if (leftOut_ > 0 || ctxt->inSubset != 0) return;
        startChild(Child::Other);
        sink().pending().append("<!--").append(viewOf(utf8)).append("-->");
        endChild();
    }

    void processingInstruction(xmlParserCtxt* ctxt, const xmlChar* target,
                               const xmlChar* data) override {
        endCData();
        if (leftOut_ > 0 || ctxt->inSubset != 0) return;
        startChild(Child::Other);
        std::string& out = sink().pending();
        out.append("<?").append(viewOf(target));
        if (data != nullptr) out.append(" ").append(viewOf(data));
        out.append("?>");
        endChild();
    }

    void endDocument(xmlParserCtxt*) override {}

  private:
    enum class Child { Element, Text, Other, None };

    struct Open {
        std::size_t ordinal = 0;
        int level = 0;  // its depth from 0, by which it is indented
        bool inheritsFormat = true;
        bool formatted = false;  // its children, once it has any
        bool hasChildren = false;
        bool appendedTo = false;
    };

    // Made as the document starts, which libxml2 always reports before its content.
    OutputSink& sink() {
        if (!sink_) throw XmlError("No se puede copiar el documento XML");
        return *sink_;
    }

    static void appendName(std::string& out, const xmlChar* prefix, const xmlChar* name) {
        if (prefix != nullptr) out.append(viewOf(prefix)).push_back(':');
        out.append(viewOf(name));
    }

    // The innermost open element gets a child of the kind `child`; at the document's level,
    // nothing comes before it.
    void startChild(Child child) {
        if (open_.empty()) return;
        Open& parent = open_.back();
        std::string& out = sink().pending();
        if (!parent.hasChildren) {
            decideFormat(parent, child);
            out.append(parent.formatted ? ">\n" : ">");
            parent.hasChildren = true;
        }
        if (parent.formatted) {
            if (child == Child::Text) throw XmlError("No se puede copiar el documento XML");
            appendIndent(out, parent.level + 1);
        }
    }

    // A child ends: formatted, the next starts on a line of its own; every child of the
    // document ends its line.
    void endChild() {
        if (open_.empty() || open_.back().formatted) sink().pending().push_back('\n');
        sink().written();
    }

    // Whether the children of `element`, whose first child is of the kind `first` (none when it
    // has none), are laid out: only when it holds no text, nor does any element it lies in.
    void decideFormat(Open& element, Child first) {
        if (!element.inheritsFormat) {
            element.formatted = false;
        } else if (holdsText_ != nullptr) {
            element.formatted = !(*holdsText_)[element.ordinal];
        } else if (first == Child::Text || first == Child::None) {
            element.formatted = first == Child::None;
        } else if (sink().held()) {
            // Only the document element, its first child kept being no text, gets here, before
            // anything is written; the copy starts over.
            throw LayoutNeeded{};
        } else {
            throw XmlError("No se puede copiar el documento XML");
        }
        // Past the document element's first child every element's layout is known.
        sink().hold(false);
    }

    // The elements the edits write after the children of `element`.
    void append(Open& element) {
        if (!element.hasChildren) decideFormat(element, Child::None);
        ElementWriter writer(sink(), element.formatted, element.level + 1, !element.hasChildren);
        edits_.appendTo(writer, element.level + 1);
        if (!writer.open_.empty()) throw XmlError("Quedan elementos sin cerrar");
        if (!writer.tagOpen_) element.hasChildren = true;
    }

    void endCData() {
        if (!inCData_) return;
        inCData_ = false;
        startChild(Child::Text);
        std::string& out = sink().pending();
        if (cdata_.empty()) out.append("<![CDATA[]]>");
        std::size_t from = 0;
        for (std::size_t end = cdata_.find("]]>"); end != std::string::npos;
             end = cdata_.find("]]>", end + 1)) {
            out.append("<![CDATA[").append(cdata_, from, end + 2 - from).append("]]>");
            from = end + 2;
        }
        if (from < cdata_.size()) out.append("<![CDATA[").append(cdata_, from).append("]]>");
        cdata_.clear();
        sink().written();
    }

    std::ostream& stream_;
    CopyEdits& edits_;
    const std::vector<bool>* holdsText_;
    std::optional<OutputSink> sink_;
    std::vector<Open> open_;
    std::size_t started_ = 0;  // elements started, left out or not
    int leftOut_ = 0;          // depth inside an element left out
    std::string cdata_;
    bool inCData_ = false;
};

void copyDocument(const Source& source, std::ostream& out, CopyEdits& edits) {
    std::optional<std::vector<bool>> holdsText;
    try {
        for (;;) {
            edits.begin();
            DocumentCopy copy(out, edits, holdsText ? &*holdsText : nullptr);
            try {
                readEvents(source, copy);
            } catch (const LayoutNeeded&) {
                TextHolders holders;
                readEvents(source, holders);
                holdsText = std::move(holders.found);
                continue;
            }
            const QuietGenericErrors quiet;
            copy.finish();
            return;
        }
    } catch (const XmlError&) {
        if (!out) return;
        throw;
    }
}

}  // namespace toa::xml
