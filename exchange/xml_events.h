#pragma once
// A document read event by event, hardened as every load is (xml_parser.h), building nothing:
// the runs read the exchange document once, straight from the parser, and keep only what they
// use. Internal to exchange/.
#include <string>

#include "exchange/xml_libxml.h"
#include "exchange/xml_parser.h"

namespace toa::xml {

// An element's start tag as the parser hands it over.
struct StartTag {
    const xmlChar* localname = nullptr;
    const xmlChar* prefix = nullptr;  // none without one
    const xmlChar* uri = nullptr;     // none outside any namespace
    int namespaceCount = 0;
    const xmlChar** namespaces = nullptr;  // prefix (none for the default) and URI of each
    int attributeCount = 0;
    // Five per attribute: name, prefix, URI, start and end of the value (see attributeValue).
    const xmlChar** attributes = nullptr;
    long line = 0;  // of the start tag
};

// The value of the attribute `index` of `tag` as the document means it. The parser hands an '&'
// the document wrote as a reference over as "&#38;", which is undone here.
std::string attributeValue(const StartTag& tag, int index);

// What a hardened read hands on. Names and texts are UTF-8. Any of them may throw: the read stops
// there and the exception reaches readEvents' caller.
class ParseEvents {
  public:
    // The declaration, if any, has been read: the version and standalone flag are in the
    // context. `encoding`: the document's own, as a tree of it keeps it (none for UTF-8 without
    // a declaration).
    virtual void startDocument(xmlParserCtxt* ctxt, const char* encoding) = 0;
    // <!DOCTYPE name ...>, its internal subset not yet read.
    virtual void doctype(xmlParserCtxt* ctxt, const xmlChar* name) = 0;
    virtual void startElement(xmlParserCtxt* ctxt, const StartTag& tag) = 0;
    virtual void endElement(xmlParserCtxt* ctxt, const xmlChar* localname, const xmlChar* prefix,
                            const xmlChar* uri) = 0;
    // A piece of text, blanks alone included; a text may come in several pieces.
    virtual void text(xmlParserCtxt* ctxt, const xmlChar* utf8, int length) = 0;
    // A whole CDATA section.
    virtual void cdata(xmlParserCtxt* ctxt, const xmlChar* utf8, int length) = 0;
    // A comment; ctxt->inSubset tells one inside the DOCTYPE.
    virtual void comment(xmlParserCtxt* ctxt, const xmlChar* utf8) = 0;
    // `data` none for <?target?>.
    virtual void processingInstruction(xmlParserCtxt* ctxt, const xmlChar* target,
                                       const xmlChar* data) = 0;
    virtual void endDocument(xmlParserCtxt* ctxt) = 0;

  protected:
    ParseEvents() = default;
    ~ParseEvents() = default;
    ParseEvents(const ParseEvents&) = default;
    ParseEvents& operator=(const ParseEvents&) = default;
};

// Reads `source` hardened, handing each event to `events`. Returns the tree libxml2 built, if
// `events` had it build one. A document refused or that does not parse raises XmlError, as
// Document::load does; what an event throws passes unchanged, but memory running out, which is
// said so.
ParsedDocument readEvents(const Source& source, ParseEvents& events);

}  // namespace toa::xml
