// The parser: a document is untrusted, so it is read hardened, and every failure is reported
// with libxml2's message, line and column.
#include <libxml/SAX2.h>

#include <algorithm>
#include <climits>
#include <fstream>
#include <functional>
#include <utility>

#include "exchange/windows1252_handler.h"
#include "exchange/xml_document.h"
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

    xmlDoc* run(std::string_view bytes) {
        if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
            throw XmlError("El documento XML " + name_ + " es demasiado grande");
        }
        start_ = bytes.substr(0, 2);
        return parse([&](xmlParserCtxt* ctxt) {
            return xmlCtxtReadMemory(ctxt, bytes.data(), static_cast<int>(bytes.size()),
                                     name_.c_str(), nullptr, options_);
        });
    }

    // libxml2 reads the file piece by piece, so that a large document is never held whole
    // beside its tree (and, in another encoding, beside its conversion too).
    xmlDoc* run(std::istream& in) {
        in_ = &in;
        return parse([&](xmlParserCtxt* ctxt) {
            return xmlCtxtReadIO(ctxt, &Parse::readSome, nullptr, this, name_.c_str(), nullptr,
                                 options_);
        });
    }

  private:
    xmlDoc* parse(const std::function<xmlDoc*(xmlParserCtxt*)>& read) {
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
            doc = read(ctxt.get());
        }
        if (doc == nullptr || !ctxt->wellFormed) {
            fault_.record("El documento XML " + name_ + " no es válido");
        }
        if (fault_.found()) {
            xmlFreeDoc(doc);
            throw XmlError(fault_.message());
        }
        keepUtf16WithoutDeclaration(doc, start_);
        return doc;
    }

    static int readSome(void* context, char* buffer, int length) {
        Parse& self = *static_cast<Parse*>(context);
        self.in_->read(buffer, length);
        if (self.in_->bad()) {
            self.fault_.record("No se puede leer el documento XML " + self.name_);
            return -1;
        }
        const auto read = static_cast<std::size_t>(self.in_->gcount());
        if (self.start_.size() < 2) {
            self.start_.append(buffer, std::min(read, 2 - self.start_.size()));
        }
        return static_cast<int>(read);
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
        // A byte the declared encoding cannot convert stops the parse with a message about the
        // data cut short; the conversion knows the real cause.
        self.fault_.record("El documento XML " + self.name_ + " no es válido " +
                           position(error->line, error->int2) + ": " +
                           takeConversionFault().value_or(messageOf(*error)));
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
    static void keepUtf16WithoutDeclaration(xmlDoc* doc, std::string_view bytes) {
        const bool bom = bytes.size() >= 2 && ((bytes[0] == '\xFF' && bytes[1] == '\xFE') ||
                                               (bytes[0] == '\xFE' && bytes[1] == '\xFF'));
        if (bom && doc->encoding == nullptr) doc->encoding = xmlStrdup(BAD_CAST "UTF-16");
    }

    std::string name_;
    int options_;
    std::istream* in_ = nullptr;
    std::string start_;  // the first two bytes, where a byte order mark would be
    FirstError fault_;   // the first thing this parse found wrong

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

std::ifstream openFile(const std::filesystem::path& path) {
    // A folder opens as an empty stream: it would pass for an empty document.
    std::error_code ignored;
    std::ifstream in(path, std::ios::binary);
    if (!in || std::filesystem::is_directory(path, ignored)) {
        throw XmlError("No se puede abrir el documento XML " + path.string());
    }
    return in;
}

// libxml2's set-up for the whole process, done once before the first parse. Whatever libxml2
// must have registered before it reads any document (an encoding it lacks, say) belongs here; the
// writer writes only in an encoding a parsed document declared, so it finds it done too.
void setUpOnce() {
    static const bool done = [] {
        xmlInitParser();
        registerWindows1252Encoding();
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
    // A conversion failure of an earlier parse on this thread is forgotten.
    takeConversionFault();
    Parse parser(source.name(), options);
    if (source.inMemory()) return parser.run(source.bytes());
    std::ifstream in = openFile(source.file());
    return parser.run(in);
}

}  // namespace

void Document::load(const Source& source, const ParseOptions& options) {
    xmlDoc* parsed = parse(source, options);
    release();
    doc_ = parsed;
}

}  // namespace toa::xml
