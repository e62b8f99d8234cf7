#pragma once
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/xml_error.h"
#include "exchange/xml_parser.h"
#include "exchange/xml_writer.h"

// The XML document service, on libxml2. Texts cross this layer as UTF-8; the conversion to
// 8-bit text is the caller's (exchange_document.h). Every failure raises XmlError.
//
// Its parts, each in a file of its own: the parser (xml_parser.h, .cpp: Document::load), the
// document and node handles with XPath (here, xml_document.cpp), the tree saved
// (xml_writer.cpp: Document::save, serialize), and, inside exchange/ only, the hardened read
// (xml_events.h), the copy of a document as it is read with elements written into it
// (xml_copy.h, xml_writer.h), the checks of texts and names (xml_text.h) and libxml2's
// ownership and error capture (xml_libxml.h).
struct _xmlDoc;
struct _xmlNode;

namespace toa::xml {

// A node of a document: a handle that does not own; valid while its document lives and the
// node stays in it. A default-constructed Node is "none".
class Node {
  public:
    Node() = default;
    // The libxml2 node, for the service's own parts.
    explicit Node(_xmlNode* node) : node_(node) {}
    _xmlNode* raw() const { return node_; }
    explicit operator bool() const { return node_ != nullptr; }

    std::string name() const;
    // The line of the document where the element starts (from 1), 0 when it is not known; the
    // parser keeps lines past 65535 (XML_PARSE_BIG_LINES).
    long line() const;
    // All its text (the concatenated text of its descendants).
    std::string text() const;
    // The attribute's text, or none.
    std::optional<std::string> attribute(std::string_view name) const;
    // Matches of an XPath 1.0 expression evaluated on this node, in document order.
    std::vector<Node> selectNodes(std::string_view xpath) const;
    // The first child element with this name, or none.
    Node selectSingleNode(std::string_view childName) const;
    // Added as the last child; the node must come from the same document.
    void appendChild(Node child);
    // Removed with its content and freed; an Error when it is not a child of this node.
    void removeChild(Node child);

    // Used only by tests, to build in the tree what ElementWriter writes straight into the file.
    // It becomes the element's only content. Text that a saved document could not carry
    // (malformed UTF-8, control characters other than tab and line breaks) raises XmlError, as
    // it does for setAttribute.
    void setText(std::string_view utf8);
    void setAttribute(std::string_view name, std::string_view utf8);

  private:
    _xmlNode* node_ = nullptr;
};

class Document {
  public:
    // A new empty document.
    Document();
    ~Document();
    Document(Document&&) noexcept;
    Document& operator=(Document&&) noexcept;
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    // Parses `source` (xml_parser.h) and replaces what the document held; on an XmlError the
    // document keeps what it held.
    void load(const Source& source);

    // The document element, or none.
    Node documentElement() const;
    std::vector<Node> selectNodes(std::string_view xpath) const;
    // A new element outside the tree.
    Node createElement(std::string_view name);

    // The tree as libxml2 saves it: the reference that tests hold the document copy to
    // (xml_copy.h), which is how the program writes a document.
    // The document in the encoding its declaration names (UTF-8 when none), characters that
    // encoding lacks as character references.
    std::string serialize() const;
    // Written atomically, replacing that file.
    void save(const std::filesystem::path& path) const;

  private:
    void release();

    _xmlDoc* doc_ = nullptr;
    // Holds the elements made by createElement until they are appended, so that those never
    // appended are freed with the document.
    _xmlNode* created_ = nullptr;
};

}  // namespace toa::xml
