// The hardened read: a document is untrusted, so it is read hardened, and every failure is
// reported with libxml2's message, line and column, or with what was refused and where.
#include "exchange/xml_events.h"

#include <libxml/SAX2.h>
#include <libxml/dict.h>
#include <libxml/parserInternals.h>

#include <cstddef>
#include <exception>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "exchange/windows1252_handler.h"
#include "exchange/xml_encodings.h"
#include "exchange/xml_input.h"

namespace toa::xml {
namespace {

// Only NONET: nothing is ever loaded besides the document itself (no NOENT, DTDLOAD, DTDATTR,
// HUGE or RECOVER). BIG_LINES keeps the line of an element past line 65535, for the reports.
constexpr int kParseOptions = XML_PARSE_NONET | XML_PARSE_BIG_LINES;

// Limits no exchange document comes near, past which a document is refused as it is read: far
// past them libxml2 (2.9) would spend minutes on it.
// Attributes of one element, namespace declarations included: an exchange document's carry two
// at most; libxml2 checks each against all those before it.
constexpr int kMaxAttributes = 256;
// Namespaces declared at once, by an element and those it lies in: an exchange document
// declares none; libxml2 looks each prefixed name up among them.
constexpr int kMaxNamespaces = 256;
// Distinct names in the whole document (and, where a tree is built, the texts of up to three
// characters and the blank texts libxml2 keeps in the same dictionary): the example school has
// 49; the dictionary's
// table stops growing, so a million take minutes, 100,000 a fraction of a second.
constexpr int kMaxNames = 100000;
// Bytes of one text: libxml2's own limit without XML_PARSE_HUGE, which it reports as memory
// running out; checked here first, to say what it is.
constexpr std::size_t kMaxText = XML_MAX_TEXT_LENGTH;
// How a refusal past a limit ends.
constexpr std::string_view kBeyondExchange = ": ningún documento de intercambio llega a tanto";

std::string outOfMemory(const std::string& name) {
    return "No hay memoria suficiente para cargar el documento XML " + name;
}

// How many attributes a start tag of the document has had, at least: libxml2 keeps them in an
// array of five slots each which it grows to twice what it must hold, so the array's size tells
// (give or take the ten it starts with). libxml2 2.9 checks the attributes against each other
// only once the tag has ended, so a tag of 80,000 attributes must be stopped while it is read.
int attributesAtLeast(const xmlParserCtxt* ctxt) {
    return ctxt->maxatts / 10 - 2;
}

int namespacesDeclared(const xmlParserCtxt* ctxt) {
    return ctxt->nsNr / 2;  // a prefix and a URI each
}

class Parse {
  public:
    Parse(std::string name, ParseEvents& events) : name_(std::move(name)), events_(events) {}

    // Reads the document `input` holds; XmlError when it is refused or does not parse.
    // What an event threw is kept instead (thrown()).
    ParsedDocument run(Input& input) {
        input_ = &input;
        const ParserContext ctxt(xmlNewParserCtxt());
        if (!ctxt || ctxt->sax == nullptr) throw XmlError(outOfMemory(name_));
        ctxt_ = ctxt.get();
        ctxt->_private = this;
        xmlSAXHandler& sax = *ctxt->sax;
        sax.serror = &Parse::onError;
        sax.startDocument = &Parse::onStartDocument;
        sax.internalSubset = &Parse::onDoctype;
        sax.entityDecl = &Parse::onEntity;
        sax.unparsedEntityDecl = &Parse::onUnparsedEntity;
        sax.elementDecl = &Parse::onElementDecl;
        sax.attributeDecl = &Parse::onAttributeDecl;
        sax.notationDecl = &Parse::onNotationDecl;
        sax.startElementNs = &Parse::onStart;
        sax.endElementNs = &Parse::onEnd;
        // Blanks alone are text like any other: the same callback for both keeps libxml2 from
        // guessing which blanks matter.
        sax.characters = &Parse::onText;
        sax.ignorableWhitespace = &Parse::onText;
        sax.cdataBlock = &Parse::onCData;
        sax.comment = &Parse::onComment;
        sax.processingInstruction = &Parse::onProcessingInstruction;
        sax.endDocument = &Parse::onEndDocument;

        ParsedDocument doc;
        {
            const QuietGenericErrors quiet;
            // Piece by piece, from a file as from memory: a large document is never held whole
            // beside its tree (nor, in another encoding, beside its conversion), and between two
            // pieces a start tag that would never end can be stopped.
            doc.reset(xmlCtxtReadIO(ctxt.get(), &Parse::readSome, nullptr, this, name_.c_str(),
                                    nullptr, kParseOptions));
        }
        // What the events threw ends the read as it is (readEvents throws it).
        if (thrown_) return nullptr;
        if (outOfMemory_ || ctxt->errNo == XML_ERR_NO_MEMORY) throw XmlError(outOfMemory(name_));
        if (!ctxt->wellFormed) fault_.record("El documento XML " + name_ + " no es válido");
        if (fault_.found()) throw XmlError(fault_.message());
        if (doc) keepUtf16WithoutDeclaration(doc.get());
        return doc;
    }

    std::exception_ptr thrown() const { return thrown_; }

  private:
    static int readSome(void* context, char* buffer, int length) noexcept {
        Parse& self = *static_cast<Parse*>(context);
        // The parse cannot be stopped from here (libxml2 is reading into its buffer): a fault
        // ends its input instead, and the parse ends with what it already has.
        if (self.refusesCounts(attributesAtLeast(self.ctxt_))) return -1;
        const int read = self.input_->read(buffer, length);
        if (read < 0) {
            self.record([&] { return "No se puede leer el documento XML " + self.name_; });
            return -1;
        }
        for (int i = 0; i < read && self.startSize_ < kFirstBytes; ++i) {
            self.start_[self.startSize_++] = buffer[i];
        }
        return read;
    }

    static Parse& of(void* ctx) {
        return *static_cast<Parse*>(static_cast<xmlParserCtxt*>(ctx)->_private);
    }

    static xmlParserCtxt* context(void* ctx) { return static_cast<xmlParserCtxt*>(ctx); }

    // Keeps the first fault. Its message is built only when it is the first; when even that
    // finds no memory, the parse has run out of memory.
    template <class Message>
    void record(Message message) noexcept {
        try {
            if (!fault_.found()) fault_.record(message());
        } catch (const std::bad_alloc&) {
            outOfMemory_ = true;
        }
    }

    template <class Message>
    void refuse(void* ctx, Message message) noexcept {
        record(message);
        xmlStopParser(context(ctx));
    }

    std::string here(void* ctx) const {
        return position(xmlSAX2GetLineNumber(ctx), xmlSAX2GetColumnNumber(ctx));
    }

    std::string document() const { return "El documento XML " + name_; }

    // Warnings pass; the first error ends the parse (namespace errors included, which libxml2
    // alone would let through).
    static void onError(void* userData, xmlError* error) noexcept {
        if (error == nullptr || error->level < XML_ERR_ERROR) return;
        Parse& self = of(userData);
        if (error->code == XML_ERR_NO_MEMORY) {
            self.outOfMemory_ = true;
            return;
        }
        // Before the document begins, what fails there follows from an encoding it may not use.
        if (!self.begun_ && self.refusesEncoding(context(userData))) return;
        // A byte the declared encoding cannot convert stops the parse with a message about the
        // data cut short; the conversion knows the real cause.
        std::optional<std::string> conversion = takeConversionFault();
        self.record([&] {
            return self.document() + " no es válido " + position(error->line, error->int2) + ": " +
                   conversion.value_or(messageOf(*error));
        });
    }

    // The declaration has been read: the encoding is known before anything else is.
    static void onStartDocument(void* ctx) noexcept {
        Parse& self = of(ctx);
        self.begun_ = true;
        if (self.refusesEncoding(context(ctx))) {
            xmlStopParser(context(ctx));
            return;
        }
        self.hand(ctx, [&] { self.events_.startDocument(context(ctx), self.keptEncoding(ctx)); });
    }

    static void onEndDocument(void* ctx) noexcept {
        Parse& self = of(ctx);
        self.hand(ctx, [&] { self.events_.endDocument(context(ctx)); });
    }

    // Hands an event on; what it throws stops the parse and is kept for the caller. Once the
    // document is refused nothing more is handed on: libxml2 goes on past some faults (a broken
    // declaration, and the document's start is never reported), and what follows means nothing.
    template <class Event>
    void hand(void* ctx, Event event) noexcept {
        if (thrown_ || fault_.found() || outOfMemory_) return;
        try {
            event();
        } catch (...) {
            thrown_ = std::current_exception();
            xmlStopParser(context(ctx));
        }
    }

    // The document's encoding as its tree keeps it: declared, else the one its bytes were read
    // in, else UTF-16 for a byte order mark without a declaration (keepUtf16WithoutDeclaration).
    const char* keptEncoding(void* ctx) const {
        const xmlParserCtxt* ctxt = context(ctx);
        if (ctxt->encoding != nullptr) return reinterpret_cast<const char*>(ctxt->encoding);
        if (ctxt->input != nullptr && ctxt->input->encoding != nullptr) {
            return reinterpret_cast<const char*>(ctxt->input->encoding);
        }
        return utf16Mark() ? "UTF-16" : nullptr;
    }

    // Records why the document's encoding is refused, when it is. Where libxml2 has no
    // conversion from it, it fails before it has read the declaration and knows neither name:
    // the first bytes tell them.
    bool refusesEncoding(const xmlParserCtxt* ctxt) noexcept {
        try {
            const char* declaredName = declaredEncoding(ctxt);
            const char* convertedName = convertedEncoding(ctxt);
            std::string declared = declaredName != nullptr ? declaredName : "";
            std::string converted = convertedName != nullptr ? convertedName : "";
            if (declared.empty() && converted.empty()) {
                if (std::optional<FirstBytesEncoding> first =
                        encodingOfFirstBytes(std::string_view(start_, startSize_))) {
                    declared = std::move(first->declared);
                    converted = std::move(first->family);
                }
            }
            const bool refusedDeclared = !declared.empty() && !acceptedEncoding(declared);
            if (!refusedDeclared && (converted.empty() || acceptedEncoding(converted))) {
                return false;
            }
            record([&] {
                return document() + (refusedDeclared ? " declara" : " está escrito en") +
                       " la codificación " + (refusedDeclared ? declared : converted) +
                       ", que no se admite: un documento de intercambio viene en " +
                       std::string(kAcceptedEncodings);
            });
        } catch (const std::bad_alloc&) {
            outOfMemory_ = true;
        }
        return true;
    }

    // A reference to an outside DTD is refused before anything could load it. A DOCTYPE that
    // only names the document element declares nothing, and passes.
    static void onDoctype(void* ctx, const xmlChar* name, const xmlChar* externalId,
                          const xmlChar* systemId) noexcept {
        Parse& self = of(ctx);
        if (externalId != nullptr || systemId != nullptr) {
            self.refuse(ctx, [&] {
                return self.document() + " hace referencia a una DTD externa " + self.here(ctx) +
                       ": un documento de intercambio no la necesita";
            });
            return;
        }
        self.hand(ctx, [&] { self.events_.doctype(context(ctx), name); });
    }

    // Whatever the DOCTYPE declares is refused at its declaration: an exchange document declares
    // nothing, and a declaration would cost (entities expanded, attribute defaults added to every
    // element) or change what is read. `what` describes it: "la entidad «x»".
    template <class Describe>
    static void refuseDeclaration(void* ctx, Describe what) noexcept {
        Parse& self = of(ctx);
        self.refuse(ctx, [&] {
            return self.document() + " declara " + what() + " " + self.here(ctx) +
                   ": un documento de intercambio no declara nada en su DOCTYPE";
        });
    }

    static void onEntity(void* ctx, const xmlChar* name, int, const xmlChar*, const xmlChar*,
                         xmlChar*) noexcept {
        refuseDeclaration(ctx, [&] { return "la entidad «" + fromXml(name) + "»"; });
    }

    static void onUnparsedEntity(void* ctx, const xmlChar* name, const xmlChar*, const xmlChar*,
                                 const xmlChar*) noexcept {
        refuseDeclaration(ctx, [&] { return "la entidad «" + fromXml(name) + "»"; });
    }

    static void onElementDecl(void* ctx, const xmlChar* name, int, xmlElementContent*) noexcept {
        refuseDeclaration(ctx, [&] { return "el elemento «" + fromXml(name) + "»"; });
    }

    // The list of values, which the parser hands over, is freed here.
    static void onAttributeDecl(void* ctx, const xmlChar* element, const xmlChar* name, int, int,
                                const xmlChar*, xmlEnumeration* values) noexcept {
        xmlFreeEnumeration(values);
        refuseDeclaration(ctx, [&] {
            return "el atributo «" + fromXml(name) + "» de «" + fromXml(element) + "»";
        });
    }

    static void onNotationDecl(void* ctx, const xmlChar* name, const xmlChar*,
                               const xmlChar*) noexcept {
        refuseDeclaration(ctx, [&] { return "la notación «" + fromXml(name) + "»"; });
    }

    // Past the limits a document is refused as soon as it is met: as an element starts, or
    // between two pieces of the document, since libxml2 spends its minutes on a start tag of
    // thousands of attributes before the element starts. `attributes`: the element's, or at
    // least those of the tag read so far. Records the refusal; true when there is one.
    bool refusesCounts(int attributes) noexcept {
        if (attributes > kMaxAttributes) return refuseCount(Limit::Attributes);
        if (namespacesDeclared(ctxt_) > kMaxNamespaces) return refuseCount(Limit::Namespaces);
        if (xmlDictSize(ctxt_->dict) > kMaxNames) return refuseCount(Limit::Names);
        return false;
    }

    // The refusal past a limit, kept apart from the checks that every element passes. Returns
    // true.
    enum class Limit { Attributes, Namespaces, Names };
    [[gnu::cold, gnu::noinline]] bool refuseCount(Limit limit) noexcept {
        record([&] {
            std::string what;
            switch (limit) {
                case Limit::Attributes:
                    what = " tiene un elemento con más de " + std::to_string(kMaxAttributes) +
                           " atributos ";
                    break;
                case Limit::Namespaces:
                    what = " declara más de " + std::to_string(kMaxNamespaces) +
                           " espacios de nombres a la vez ";
                    break;
                case Limit::Names:
                    what = " usa más de " + std::to_string(kMaxNames) + " nombres distintos ";
                    break;
            }
            return document() + what + here(ctxt_) + std::string(kBeyondExchange);
        });
        return true;
    }

    // A text is counted from the last tag, so that the count never falls short of what libxml2
    // joins into one text.
    static void onText(void* ctx, const xmlChar* text, int length) noexcept {
        Parse& self = of(ctx);
        if (self.refusesText(ctx, length)) return;
        self.hand(ctx, [&] { self.events_.text(context(ctx), text, length); });
    }

    static void onCData(void* ctx, const xmlChar* text, int length) noexcept {
        Parse& self = of(ctx);
        if (self.refusesText(ctx, length)) return;
        self.hand(ctx, [&] { self.events_.cdata(context(ctx), text, length); });
    }

    static void onComment(void* ctx, const xmlChar* text) noexcept {
        Parse& self = of(ctx);
        self.hand(ctx, [&] { self.events_.comment(context(ctx), text); });
    }

    static void onProcessingInstruction(void* ctx, const xmlChar* target,
                                        const xmlChar* data) noexcept {
        Parse& self = of(ctx);
        self.hand(ctx, [&] { self.events_.processingInstruction(context(ctx), target, data); });
    }

    bool refusesText(void* ctx, int length) noexcept {
        textLength_ += static_cast<std::size_t>(length);
        if (textLength_ <= kMaxText) return false;
        refuse(ctx, [&] {
            return document() + " tiene un texto de más de " + std::to_string(kMaxText / 1000000) +
                   " MB " + here(ctx) + std::string(kBeyondExchange);
        });
        return true;
    }

    // A UTF-16 document may come without a declaration (its byte order mark says it all);
    // naming its encoding keeps it UTF-16 when it is saved.
    void keepUtf16WithoutDeclaration(xmlDoc* doc) const {
        if (utf16Mark() && doc->encoding == nullptr) doc->encoding = xmlStrdup(BAD_CAST "UTF-16");
    }

    bool utf16Mark() const {
        return startSize_ >= 2 && ((start_[0] == '\xFF' && start_[1] == '\xFE') ||
                                   (start_[0] == '\xFE' && start_[1] == '\xFF'));
    }

    std::string name_;
    ParseEvents& events_;
    std::exception_ptr thrown_;  // by an event
    Input* input_ = nullptr;
    xmlParserCtxt* ctxt_ = nullptr;
    char start_[kFirstBytes] = {};  // the first bytes: a byte order mark, the declaration
    std::size_t startSize_ = 0;
    FirstError fault_;  // the first thing this parse found wrong
    bool outOfMemory_ = false;
    bool begun_ = false;          // the declaration, if any, is read
    std::size_t textLength_ = 0;  // of the text since the last tag

    // Every element as it starts, refused past the limits.
    static void onStart(void* ctx, const xmlChar* localname, const xmlChar* prefix,
                        const xmlChar* uri, int nbNamespaces, const xmlChar** namespaces,
                        int nbAttributes, int, const xmlChar** attributes) noexcept {
        xmlParserCtxt* ctxt = context(ctx);
        Parse& self = of(ctx);
        if (self.refusesCounts(nbAttributes + nbNamespaces)) {
            xmlStopParser(ctxt);
            return;
        }
        self.textLength_ = 0;
        const StartTag tag{.localname = localname,
                           .prefix = prefix,
                           .uri = uri,
                           .namespaceCount = nbNamespaces,
                           .namespaces = namespaces,
                           .attributeCount = nbAttributes,
                           .attributes = attributes,
                           .line = ctxt->input != nullptr ? ctxt->input->line : 0};
        self.hand(ctx, [&] { self.events_.startElement(ctxt, tag); });
    }

    static void onEnd(void* ctx, const xmlChar* localname, const xmlChar* prefix,
                      const xmlChar* uri) noexcept {
        Parse& self = of(ctx);
        self.textLength_ = 0;
        self.hand(ctx, [&] { self.events_.endElement(context(ctx), localname, prefix, uri); });
    }
};

// libxml2's set-up for the whole process, done once before the first parse. Whatever libxml2
// must have registered before it reads any document (an encoding it lacks, say) belongs here; the
// writer writes only in an encoding a parsed document declared, so it finds it done too.
void setUpOnce() {
    static const bool done = [] {
        xmlInitParser();
        registerWindows1252Encoding();
        registerEncodingSpellings();
        return true;
    }();
    (void)done;
}

}  // namespace

std::string attributeValue(const StartTag& tag, int index) {
    const xmlChar* const* attribute = tag.attributes + 5 * index;
    const std::string_view value(reinterpret_cast<const char*>(attribute[3]),
                                 static_cast<std::size_t>(attribute[4] - attribute[3]));
    // A value with a reference in it comes copied and ended by a 0 (libxml2's own test).
    if (*attribute[4] != 0) return std::string(value);
    constexpr std::string_view kAmpersand = "&#38;";
    std::string meant;
    meant.reserve(value.size());
    std::size_t from = 0;
    for (std::size_t at = value.find(kAmpersand); at != std::string_view::npos;
         at = value.find(kAmpersand, from)) {
        meant.append(value.substr(from, at - from)).push_back('&');
        from = at + kAmpersand.size();
    }
    return meant.append(value.substr(from));
}

ParsedDocument readEvents(const Source& source, ParseEvents& events) {
    setUpOnce();
    // A conversion failure of an earlier parse on this thread is forgotten.
    takeConversionFault();
    try {
        Input input = source.inMemory() ? Input::memory(source.bytes())
                                        : Input::file(source.file(), source.name());
        Parse parse(source.name(), events);
        ParsedDocument doc = parse.run(input);
        if (parse.thrown()) std::rethrow_exception(parse.thrown());
        return doc;
    } catch (const std::bad_alloc&) {
        // What the parse and the events held is freed by now.
        throw XmlError(outOfMemory(source.name()));
    }
}

}  // namespace toa::xml
