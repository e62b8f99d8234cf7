#pragma once
// libxml2 as the XML document service uses it: its strings, ownership of what it allocates, the
// nodes handed to it, and the capture of its errors. Internal to exchange/.
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlIO.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlstring.h>
#include <libxml/xpath.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "exchange/xml_error.h"

namespace toa::xml {

inline const xmlChar* xmlText(const std::string& utf8) {
    return reinterpret_cast<const xmlChar*>(utf8.c_str());
}

// libxml2's text as it stands, without a copy; none reads as empty.
inline std::string_view viewOf(const xmlChar* text) {
    return text == nullptr ? std::string_view() : reinterpret_cast<const char*>(text);
}

inline std::string fromXml(const xmlChar* text) {
    return text == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(text));
}

// ---- Ownership ----

// What libxml2 allocated, freed by the function libxml2 gives for it.
template <auto release>
struct Freer {
    template <class T>
    void operator()(T* object) const {
        release(object);
    }
};
// xmlFree is a variable (an application may replace libxml2's allocator), not a function.
struct XmlFreer {
    void operator()(xmlChar* text) const { xmlFree(text); }
};
using XmlString = std::unique_ptr<xmlChar, XmlFreer>;
using ParserContext = std::unique_ptr<xmlParserCtxt, Freer<&xmlFreeParserCtxt>>;
using XPathContext = std::unique_ptr<xmlXPathContext, Freer<&xmlXPathFreeContext>>;
using XPathObject = std::unique_ptr<xmlXPathObject, Freer<&xmlXPathFreeObject>>;
using OutputBuffer = std::unique_ptr<xmlOutputBuffer, Freer<&xmlOutputBufferClose>>;
using ParsedDocument = std::unique_ptr<xmlDoc, Freer<&xmlFreeDoc>>;

// ---- Lines of elements ----

// libxml2 keeps an element's line in 16 bits: from this line on it keeps this value instead, and
// even with XML_PARSE_BIG_LINES answers for an element with the line of its first child. The
// reader keeps the real line in the element's psvi, which nothing else here uses (no schema
// validation).
constexpr unsigned short kLineNotKept = 65535;

// Called as `element` starts, with the parser on its start tag.
inline void keepLineOfElement(xmlNode* element, long line) {
    if (element->line == kLineNotKept && element->psvi == nullptr) {
        element->psvi = reinterpret_cast<void*>(static_cast<std::intptr_t>(line));
    }
}

// The line keepLineOfElement kept, 0 when none was.
inline long lineKept(const xmlNode* element) {
    return static_cast<long>(reinterpret_cast<std::intptr_t>(element->psvi));
}

// ---- Nodes handed in ----

// A node a caller hands in, checked before libxml2 touches it. `operation` completes "no se
// puede ...".
inline xmlNode* present(xmlNode* node, std::string_view operation) {
    if (node == nullptr) {
        throw XmlError("No hay nodo XML: no se puede " + std::string(operation));
    }
    return node;
}

inline xmlNode* element(xmlNode* node, std::string_view operation) {
    if (present(node, operation)->type != XML_ELEMENT_NODE) {
        throw XmlError("El nodo XML «" + fromXml(node->name) + "» no es un elemento: no se puede " +
                       std::string(operation));
    }
    return node;
}

// ---- Errors ----

// libxml2's own text of an error, without the line break it ends with.
inline std::string messageOf(const xmlError& error) {
    std::string message = fromXml(BAD_CAST error.message);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) {
        message.pop_back();
    }
    return message;
}

inline std::string position(int line, int column) {
    return "(línea " + std::to_string(line) + ", columna " + std::to_string(column) + ")";
}

// The first failure of one operation, as the whole message the user sees: kept per operation,
// so nothing leaks from one document to the next; what fails after it follows from it.
class FirstError {
  public:
    bool found() const { return message_.has_value(); }
    const std::string& message() const { return *message_; }
    void record(std::string message) {
        if (!message_) message_ = std::move(message);
    }

  private:
    std::optional<std::string> message_;
};

// libxml2 prints some failures straight to standard error besides reporting them (a byte the
// declared encoding cannot convert, a disk that refuses the bytes); the operation's own message
// says it all, so while one of these lives that printing is off.
class QuietGenericErrors {
  public:
    QuietGenericErrors() : function_(xmlGenericError), context_(xmlGenericErrorContext) {
        xmlSetGenericErrorFunc(nullptr, &QuietGenericErrors::ignore);
    }
    ~QuietGenericErrors() { xmlSetGenericErrorFunc(context_, function_); }
    QuietGenericErrors(const QuietGenericErrors&) = delete;
    QuietGenericErrors& operator=(const QuietGenericErrors&) = delete;

  private:
    static void ignore(void*, const char*, ...) {}
    xmlGenericErrorFunc function_;
    void* context_;
};

}  // namespace toa::xml
