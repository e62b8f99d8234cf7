#include "exchange/xml_document.h"

#include <cstring>
#include <utility>

#include "exchange/xml_libxml.h"
#include "exchange/xml_text.h"

namespace toa::xml {
namespace {

// XPath errors land here instead of libxml2's default printing; lastError keeps the details.
void ignoreXPathError(void*, xmlError*) {}

std::vector<Node> evaluate(xmlDoc* doc, xmlNode* contextNode, std::string_view xpath) {
    const std::string expression(xpath);
    const XPathContext ctxt(xmlXPathNewContext(doc));
    if (!ctxt) throw XmlError("No hay memoria para evaluar la expresión XPath " + expression);
    ctxt->node = contextNode;
    ctxt->error = &ignoreXPathError;
    const XPathObject result(xmlXPathEvalExpression(xmlText(expression), ctxt.get()));
    if (!result) {
        const xmlError& error = ctxt->lastError;
        throw XmlError("La expresión XPath «" + expression + "» no es válida (posición " +
                       std::to_string(error.int1) + "): " + messageOf(error));
    }
    if (result->type != XPATH_NODESET) {
        throw XmlError("La expresión XPath «" + expression + "» no selecciona nodos");
    }
    std::vector<Node> nodes;
    const xmlNodeSet* set = result->nodesetval;
    if (set == nullptr) return nodes;
    nodes.reserve(static_cast<std::size_t>(set->nodeNr));
    for (int i = 0; i < set->nodeNr; ++i) {
        // Namespace nodes are copies that die with the result: no handle could outlive it.
        if (set->nodeTab[i]->type == XML_NAMESPACE_DECL) {
            throw XmlError("La expresión XPath «" + expression +
                           "» selecciona espacios de nombres, que no son nodos del documento");
        }
        nodes.emplace_back(set->nodeTab[i]);
    }
    return nodes;
}

// As the XPath step of that name selects it: an element without namespace.
bool isChildNamed(const xmlNode* child, std::string_view name) {
    return child->type == XML_ELEMENT_NODE && child->ns == nullptr &&
           std::string_view(reinterpret_cast<const char*>(child->name)) == name;
}

}  // namespace

// ---- Node ----

std::string Node::name() const {
    const xmlNode* node = present(node_, "leer su nombre");
    std::string qualified = fromXml(node->name);
    if ((node->type == XML_ELEMENT_NODE || node->type == XML_ATTRIBUTE_NODE) &&
        node->ns != nullptr && node->ns->prefix != nullptr) {
        qualified = fromXml(node->ns->prefix) + ":" + qualified;
    }
    return qualified;
}

long Node::line() const {
    const xmlNode* node = present(node_, "leer su línea");
    // Past the lines libxml2 keeps for an element, the one the reader kept.
    if (node->type == XML_ELEMENT_NODE && node->line == kLineNotKept) return lineKept(node);
    const long line = xmlGetLineNo(node);
    return line < 0 ? 0 : line;
}

std::string Node::text() const {
    const xmlNode* node = present(node_, "leer su texto");
    // An element holding one text, or none, as every item does: read in place, without the
    // buffer libxml2 gathers a text of many pieces in.
    if (node->type == XML_ELEMENT_NODE) {
        const xmlNode* only = node->children;
        if (only == nullptr) return std::string();
        if (only->next == nullptr &&
            (only->type == XML_TEXT_NODE || only->type == XML_CDATA_SECTION_NODE))
            return fromXml(only->content);
    }
    const XmlString content(xmlNodeGetContent(node));
    return fromXml(content.get());
}

void Node::setText(std::string_view utf8) {
    xmlNode* node = element(node_, "escribir su texto");
    checkXmlText(utf8, [&] { return "«" + fromXml(node->name) + "»"; });
    // A text node holds the characters as they are: "<" and "&" are escaped when saved.
    xmlNode* text = xmlNewDocTextLen(node->doc, reinterpret_cast<const xmlChar*>(utf8.data()),
                                     static_cast<int>(utf8.size()));
    if (text == nullptr) throw XmlError("No hay memoria para el texto de " + fromXml(node->name));
    xmlFreeNodeList(node->children);
    node->children = nullptr;
    node->last = nullptr;
    xmlAddChild(node, text);
}

std::optional<std::string> Node::attribute(std::string_view name) const {
    const xmlNode* node = element(node_, "leer sus atributos");
    // Only attributes the document writes count; defaults a DTD would add do not.
    for (const xmlAttr* attr = node->properties; attr != nullptr; attr = attr->next) {
        if (attr->ns == nullptr && fromXml(attr->name) == name) {
            const XmlString value(xmlNodeListGetString(node->doc, attr->children, 1));
            return fromXml(value.get());
        }
    }
    return std::nullopt;
}

void Node::setAttribute(std::string_view name, std::string_view utf8) {
    xmlNode* node = element(node_, "ponerle un atributo");
    checkName(name, "atributo");
    const std::string attrName(name);
    checkXmlText(utf8, [&] { return "el atributo «" + attrName + "»"; });
    const std::string value(utf8);
    if (xmlSetProp(node, xmlText(attrName), xmlText(value)) == nullptr) {
        throw XmlError("No se puede poner el atributo «" + attrName + "» en «" +
                       fromXml(node->name) + "»");
    }
}

std::vector<Node> Node::selectNodes(std::string_view xpath) const {
    xmlNode* node = present(node_, "evaluar una expresión XPath");
    // A bare element name (how every entry's items are selected) is walked directly: an XPath
    // context per entry, with its function table, would cost more than the whole entry.
    const std::string name(xpath);
    if (!name.empty() && name.size() == std::strlen(name.c_str()) &&
        xmlValidateNCName(xmlText(name), 0) == 0) {
        std::vector<Node> children;
        for (xmlNode* child = node->children; child != nullptr; child = child->next) {
            if (isChildNamed(child, name)) children.emplace_back(child);
        }
        return children;
    }
    return evaluate(node->doc, node, xpath);
}

Node Node::selectSingleNode(std::string_view childName) const {
    const xmlNode* node = present(node_, "buscar un hijo");
    for (xmlNode* child = node->children; child != nullptr; child = child->next) {
        if (isChildNamed(child, childName)) return Node(child);
    }
    return Node();
}

void Node::appendChild(Node child) {
    xmlNode* parent = element(node_, "añadirle hijos");
    xmlNode* added = element(child.node_, "añadirlo como hijo");
    if (added->doc != parent->doc) {
        throw XmlError("El elemento «" + fromXml(added->name) + "» es de otro documento");
    }
    for (const xmlNode* up = parent; up != nullptr; up = up->parent) {
        if (up == added) {
            throw XmlError("El elemento «" + fromXml(added->name) +
                           "» no puede ser hijo de sí mismo ni de un descendiente suyo");
        }
    }
    // A node already in the tree moves, as it would in any document model.
    xmlUnlinkNode(added);
    xmlAddChild(parent, added);
}

void Node::removeChild(Node child) {
    xmlNode* parent = present(node_, "quitar un hijo");
    xmlNode* removed = present(child.node_, "quitarlo");
    if (removed->parent != parent || removed->type == XML_ATTRIBUTE_NODE) {
        throw XmlError("El nodo «" + fromXml(removed->name) + "» no es hijo de «" +
                       fromXml(parent->name) + "»");
    }
    xmlUnlinkNode(removed);
    xmlFreeNode(removed);
}

// ---- Document ----

Document::Document() : doc_(xmlNewDoc(BAD_CAST "1.0")) {
    if (doc_ == nullptr) throw XmlError("No hay memoria para un documento XML");
}

Document::~Document() {
    release();
}

void Document::release() {
    xmlFreeNode(std::exchange(created_, nullptr));  // before the document: it shares its names
    xmlFreeDoc(std::exchange(doc_, nullptr));
}

Document::Document(Document&& other) noexcept
    : doc_(std::exchange(other.doc_, nullptr)), created_(std::exchange(other.created_, nullptr)) {}

Document& Document::operator=(Document&& other) noexcept {
    std::swap(doc_, other.doc_);
    std::swap(created_, other.created_);
    return *this;
}

Node Document::documentElement() const {
    return Node(doc_ == nullptr ? nullptr : xmlDocGetRootElement(doc_));
}

std::vector<Node> Document::selectNodes(std::string_view xpath) const {
    if (doc_ == nullptr) throw XmlError("No hay documento XML");
    return evaluate(doc_, reinterpret_cast<xmlNode*>(doc_), xpath);
}

Node Document::createElement(std::string_view name) {
    if (doc_ == nullptr) throw XmlError("No hay documento XML");
    checkName(name, "elemento");
    const std::string elementName(name);
    if (created_ == nullptr) created_ = xmlNewDocNode(doc_, nullptr, BAD_CAST "creados", nullptr);
    xmlNode* created = xmlNewDocNode(doc_, nullptr, xmlText(elementName), nullptr);
    if (created_ == nullptr || created == nullptr) {
        xmlFreeNode(created);
        throw XmlError("No hay memoria para el elemento " + elementName);
    }
    xmlAddChild(created_, created);
    return Node(created);
}

}  // namespace toa::xml
