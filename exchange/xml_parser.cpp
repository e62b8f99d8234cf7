// The tree of a document, built from its hardened read (xml_events.h) by libxml2's own builder.
#include <libxml/SAX2.h>

#include <string>

#include "exchange/xml_document.h"
#include "exchange/xml_events.h"
#include "exchange/xml_libxml.h"

namespace toa::xml {
namespace {

// Hands each event to libxml2's tree builder.
class TreeBuilder final : public ParseEvents {
  public:
    // Each override forwards to libxml2's matching SAX2 handler, which builds the tree into
    // ctxt->myDoc; the encoding argument of startDocument is not used.
    void startDocument(xmlParserCtxt* ctxt, const char*) override { xmlSAX2StartDocument(ctxt); }

    void doctype(xmlParserCtxt* ctxt, const xmlChar* name) override {
        // Only the name is passed, with no public or system identifier, so the tree records a bare
        // DOCTYPE.
        xmlSAX2InternalSubset(ctxt, name, nullptr, nullptr);
    }

    void startElement(xmlParserCtxt* ctxt, const StartTag& tag) override {
        // The 0 is the count of defaulted attributes: every attribute passed comes from the tag
        // itself.
        xmlSAX2StartElementNs(ctxt, tag.localname, tag.prefix, tag.uri, tag.namespaceCount,
                              tag.namespaces, tag.attributeCount, 0, tag.attributes);
        // ctxt->node is the element just built; the guard skips a start that left no current node.
        // The real line is kept in psvi when libxml2's 16-bit field has run out, for lineKept to
        // report.
        if (ctxt->node != nullptr) keepLineOfElement(ctxt->node, tag.line);
    }

    void endElement(xmlParserCtxt* ctxt, const xmlChar* localname, const xmlChar* prefix,
                    const xmlChar* uri) override {
        xmlSAX2EndElementNs(ctxt, localname, prefix, uri);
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
};

}  // namespace

void Document::load(const Source& source) {
    TreeBuilder builder;
    // Null when the read failed; the old tree is released only after a successful read, so a
    // refused document leaves the current one in place.
    ParsedDocument parsed = readEvents(source, builder);
    if (!parsed) throw XmlError("El documento XML " + source.name() + " no es válido");
    release();
    doc_ = parsed.release();
}

}  // namespace toa::xml
