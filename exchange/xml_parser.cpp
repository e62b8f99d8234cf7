// The tree of a document, built from its hardened read (xml_events.h) by libxml2's own builder.
#include <libxml/SAX2.h>

#include <string>
#include <string_view>
#include <utility>

#include "exchange/xml_document.h"
#include "exchange/xml_events.h"
#include "exchange/xml_libxml.h"

namespace toa::xml {
namespace {

// Hands each event to libxml2's tree builder, and frees as it goes what the mode does not keep.
class TreeBuilder final : public ParseEvents {
  public:
    explicit TreeBuilder(const ParseOptions& options)
        : dropped_(options.mode == ParseOptions::DroppingChild ? options.element : ""),
          textElement_(options.mode == ParseOptions::ForReading ? options.element : "") {}

    void startDocument(xmlParserCtxt* ctxt, const char*) override { xmlSAX2StartDocument(ctxt); }

    void doctype(xmlParserCtxt* ctxt, const xmlChar* name) override {
        xmlSAX2InternalSubset(ctxt, name, nullptr, nullptr);
    }

    // The first child `dropped_` of the document element, as the parser sees it: each element
    // inside it is freed, with what came before it, as soon as it ends, so only the open
    // elements are ever held.
    // For reading only, a text of blanks alone outside the elements `textElement_` is freed as
    // soon as it is complete: when an element starts after it or its parent ends.
    void startElement(xmlParserCtxt* ctxt, const StartTag& tag) override {
        dropLayout(ctxt->node);
        xmlSAX2StartElementNs(ctxt, tag.localname, tag.prefix, tag.uri, tag.namespaceCount,
                              tag.namespaces, tag.attributeCount, 0, tag.attributes);
        if (ctxt->node != nullptr) keepLineOfElement(ctxt->node, tag.line);
        if (dropping_ == Dropping::Before && !dropped_.empty() && tag.uri == nullptr &&
            ctxt->nodeNr == 2 && isNamed(tag.localname, dropped_)) {
            dropping_ = Dropping::Inside;
        }
        if (isTextElement(tag.localname)) ++inText_;
    }

    void endElement(xmlParserCtxt* ctxt, const xmlChar* localname, const xmlChar* prefix,
                    const xmlChar* uri) override {
        dropLayout(ctxt->node);
        if (isTextElement(localname)) --inText_;
        xmlSAX2EndElementNs(ctxt, localname, prefix, uri);
        if (dropping_ != Dropping::Inside || ctxt->node == nullptr) return;
        if (ctxt->nodeNr < 2) {
            dropping_ = Dropping::After;
            return;
        }
        xmlNode* parent = ctxt->node;
        xmlFreeNodeList(parent->children);
        parent->children = nullptr;
        parent->last = nullptr;
    }

    void text(xmlParserCtxt* ctxt, const xmlChar* utf8, int length) override {
        xmlSAX2Characters(ctxt, utf8, length);
    }

    void cdata(xmlParserCtxt* ctxt, const xmlChar* utf8, int length) override {
        xmlSAX2CDataBlock(ctxt, utf8, length);
    }

    void comment(xmlParserCtxt* ctxt, const xmlChar* utf8) override { xmlSAX2Comment(ctxt, utf8); }

    void processingInstruction(xmlParserCtxt* ctxt, const xmlChar* target,
                               const xmlChar* data) override {
        xmlSAX2ProcessingInstruction(ctxt, target, data);
    }

    void endDocument(xmlParserCtxt* ctxt) override { xmlSAX2EndDocument(ctxt); }

  private:
    static bool isNamed(const xmlChar* localname, const std::string& name) {
        return std::string_view(reinterpret_cast<const char*>(localname)) == name;
    }

    bool isTextElement(const xmlChar* localname) const {
        return !textElement_.empty() && isNamed(localname, textElement_);
    }

    // The last child of `parent`, complete by now, when it is a text of blanks alone that only
    // lays the document out.
    void dropLayout(xmlNode* parent) const {
        if (textElement_.empty() || inText_ > 0 || parent == nullptr) return;
        xmlNode* last = parent->last;
        if (last == nullptr || last->type != XML_TEXT_NODE || !xmlIsBlankNode(last)) return;
        xmlUnlinkNode(last);
        xmlFreeNode(last);
    }

    std::string dropped_;
    enum class Dropping { Before, Inside, After } dropping_ = Dropping::Before;
    std::string textElement_;
    int inText_ = 0;  // elements `textElement_` open
};

}  // namespace

void Document::load(const Source& source, const ParseOptions& options) {
    if (options.mode == ParseOptions::DroppingChild && options.element.empty()) {
        throw XmlError("Falta el nombre del hijo cuyo contenido no se guarda");
    }
    if (options.mode == ParseOptions::ForReading && options.element.empty()) {
        throw XmlError("Falta el nombre del elemento cuyo texto se lee");
    }
    TreeBuilder builder(options);
    ParsedDocument parsed = readEvents(
        source, builder, options.mode == ParseOptions::ForReading ? XML_PARSE_COMPACT : 0);
    if (!parsed) throw XmlError("El documento XML " + source.name() + " no es válido");
    release();
    doc_ = parsed.release();
}

}  // namespace toa::xml
