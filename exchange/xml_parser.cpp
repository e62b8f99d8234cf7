// The parser: a document is untrusted, so it is read hardened, and every failure is reported
// with libxml2's message, line and column.
#include <libxml/SAX2.h>

#include <utility>

#include "exchange/xml_document.h"
#include "exchange/xml_input.h"
#include "exchange/xml_libxml.h"

namespace toa::xml {
namespace {

// Only NONET: nothing is ever loaded besides the document itself (no NOENT, DTDLOAD, DTDATTR,
// HUGE or RECOVER).
constexpr int kParseOptions = XML_PARSE_NONET;

class Parse {
  public:
    Parse(std::string name, const ParseOptions& options)
        : name_(std::move(name)),
          options_(options.mode == ParseOptions::ForReading ? kParseOptions | XML_PARSE_COMPACT
                                                            : kParseOptions),
          dropped_(options.mode == ParseOptions::DroppingChild ? options.element : ""),
          textElement_(options.mode == ParseOptions::ForReading ? options.element : "") {}

    // The document `input` holds; XmlError when it does not parse.
    xmlDoc* run(Input& input) {
        input_ = &input;
        const ParserContext ctxt(xmlNewParserCtxt());
        if (!ctxt || ctxt->sax == nullptr) {
            throw XmlError("No hay memoria para leer el documento XML " + name_);
        }
        ctxt->_private = this;
        xmlSAXHandler& sax = *ctxt->sax;
        sax.serror = &Parse::onError;
        sax.internalSubset = &Parse::onDoctype;
        sax.entityDecl = &Parse::onEntity;
        sax.unparsedEntityDecl = &Parse::onUnparsedEntity;
        if (!dropped_.empty() || !textElement_.empty()) {
            sax.startElementNs = &Parse::onStart;
            sax.endElementNs = &Parse::onEnd;
        }

        xmlDoc* doc = nullptr;
        {
            const QuietGenericErrors quiet;
            // Piece by piece, from a file as from memory: a large document is never held whole
            // beside its tree (nor, in another encoding, beside its conversion), and both are
            // read alike.
            doc = xmlCtxtReadIO(ctxt.get(), &Parse::readSome, nullptr, this, name_.c_str(), nullptr,
                                options_);
        }
        if (doc == nullptr || !ctxt->wellFormed) {
            fault_.record("El documento XML " + name_ + " no es válido");
        }
        if (fault_.found()) {
            xmlFreeDoc(doc);
            throw XmlError(fault_.message());
        }
        keepUtf16WithoutDeclaration(doc);
        return doc;
    }

  private:
    static int readSome(void* context, char* buffer, int length) {
        Parse& self = *static_cast<Parse*>(context);
        const int read = self.input_->read(buffer, length);
        if (read < 0) {
            self.fault_.record("No se puede leer el documento XML " + self.name_);
            return -1;
        }
        for (int i = 0; i < read && self.startSize_ < 2; ++i) {
            self.start_[self.startSize_++] = buffer[i];
        }
        return read;
    }

    static Parse& of(void* ctx) {
        return *static_cast<Parse*>(static_cast<xmlParserCtxt*>(ctx)->_private);
    }

    void refuse(xmlParserCtxt* ctxt, std::string message) {
        fault_.record(std::move(message));
        xmlStopParser(ctxt);
    }

    std::string here(void* ctx) const {
        return position(xmlSAX2GetLineNumber(ctx), xmlSAX2GetColumnNumber(ctx));
    }

    // Warnings pass; the first error ends the parse (namespace errors included, which libxml2
    // alone would let through).
    static void onError(void* userData, xmlError* error) {
        if (error == nullptr || error->level < XML_ERR_ERROR) return;
        Parse& self = of(userData);
        if (self.fault_.found()) return;
        self.fault_.record("El documento XML " + self.name_ + " no es válido " +
                           position(error->line, error->int2) + ": " + messageOf(*error));
    }

    // A reference to an outside DTD is refused before anything could load it.
    static void onDoctype(void* ctx, const xmlChar* name, const xmlChar* externalId,
                          const xmlChar* systemId) {
        Parse& self = of(ctx);
        if (externalId != nullptr || systemId != nullptr) {
            self.refuse(static_cast<xmlParserCtxt*>(ctx),
                        "El documento XML " + self.name_ + " hace referencia a una DTD externa " +
                            self.here(ctx) + ": un documento de intercambio no la necesita");
            return;
        }
        xmlSAX2InternalSubset(ctx, name, externalId, systemId);
    }

    // Entities are refused at their declaration, so that none is ever expanded or loaded.
    static void onEntity(void* ctx, const xmlChar* name, int, const xmlChar*, const xmlChar*,
                         xmlChar*) {
        Parse& self = of(ctx);
        self.refuse(static_cast<xmlParserCtxt*>(ctx),
                    "El documento XML " + self.name_ + " declara la entidad «" + fromXml(name) +
                        "» " + self.here(ctx) +
                        ": un documento de intercambio no necesita entidades");
    }

    static void onUnparsedEntity(void* ctx, const xmlChar* name, const xmlChar* publicId,
                                 const xmlChar* systemId, const xmlChar*) {
        onEntity(ctx, name, XML_EXTERNAL_GENERAL_UNPARSED_ENTITY, publicId, systemId, nullptr);
    }

    // A UTF-16 document may come without a declaration (its byte order mark says it all);
    // naming its encoding keeps it UTF-16 when it is saved.
    void keepUtf16WithoutDeclaration(xmlDoc* doc) const {
        const bool bom = startSize_ == 2 && ((start_[0] == '\xFF' && start_[1] == '\xFE') ||
                                             (start_[0] == '\xFE' && start_[1] == '\xFF'));
        if (bom && doc->encoding == nullptr) doc->encoding = xmlStrdup(BAD_CAST "UTF-16");
    }

    std::string name_;
    int options_;
    Input* input_ = nullptr;
    char start_[2] = {};  // the first two bytes, where a byte order mark would be
    int startSize_ = 0;
    FirstError fault_;  // the first thing this parse found wrong

    // The first child `dropped_` of the document element, as the parser sees it: each element
    // inside it is freed, with what came before it, as soon as it ends, so only the open
    // elements are ever held.
    // For reading only, a text of blanks alone outside the elements `textElement_` is freed as
    // soon as it is complete: when an element starts after it or its parent ends.
    static void onStart(void* ctx, const xmlChar* localname, const xmlChar* prefix,
                        const xmlChar* uri, int nbNamespaces, const xmlChar** namespaces,
                        int nbAttributes, int nbDefaulted, const xmlChar** attributes) {
        auto* ctxt = static_cast<xmlParserCtxt*>(ctx);
        Parse& self = of(ctx);
        self.dropLayout(ctxt->node);
        xmlSAX2StartElementNs(ctx, localname, prefix, uri, nbNamespaces, namespaces, nbAttributes,
                              nbDefaulted, attributes);
        if (self.dropping_ == Dropping::Before && !self.dropped_.empty() && uri == nullptr &&
            ctxt->nodeNr == 2 && fromXml(localname) == self.dropped_) {
            self.dropping_ = Dropping::Inside;
        }
        if (self.isTextElement(localname)) ++self.inText_;
    }

    static void onEnd(void* ctx, const xmlChar* localname, const xmlChar* prefix,
                      const xmlChar* uri) {
        auto* ctxt = static_cast<xmlParserCtxt*>(ctx);
        Parse& self = of(ctx);
        self.dropLayout(ctxt->node);
        if (self.isTextElement(localname)) --self.inText_;
        xmlSAX2EndElementNs(ctx, localname, prefix, uri);
        if (self.dropping_ != Dropping::Inside || ctxt->node == nullptr) return;
        if (ctxt->nodeNr < 2) {
            self.dropping_ = Dropping::After;
            return;
        }
        xmlNode* parent = ctxt->node;
        xmlFreeNodeList(parent->children);
        parent->children = nullptr;
        parent->last = nullptr;
    }

    bool isTextElement(const xmlChar* localname) const {
        return !textElement_.empty() &&
               std::string_view(reinterpret_cast<const char*>(localname)) == textElement_;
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

// libxml2's set-up for the whole process, done once before the first parse. Whatever libxml2
// must have registered before it reads any document (an encoding it lacks, say) belongs here; the
// writer writes only in an encoding a parsed document declared, so it finds it done too.
void setUpOnce() {
    static const bool done = [] {
        xmlInitParser();
        return true;
    }();
    (void)done;
}

// Every document is parsed through here.
xmlDoc* parse(const Source& source, const ParseOptions& options) {
    setUpOnce();
    if (options.mode == ParseOptions::DroppingChild && options.element.empty()) {
        throw XmlError("Falta el nombre del hijo cuyo contenido no se guarda");
    }
    if (options.mode == ParseOptions::ForReading && options.element.empty()) {
        throw XmlError("Falta el nombre del elemento cuyo texto se lee");
    }
    Input input = source.inMemory() ? Input::memory(source.bytes())
                                    : Input::file(source.file(), source.name());
    return Parse(source.name(), options).run(input);
}

}  // namespace

void Document::load(const Source& source, const ParseOptions& options) {
    xmlDoc* parsed = parse(source, options);
    release();
    doc_ = parsed;
}

}  // namespace toa::xml
