#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace toa::xml {

class OutputSink;

// Writes elements straight into a document being copied (xml_copy.h), after the children of an
// element, laid out and escaped exactly as Document::save would lay out the same elements had
// they been appended to that element in the tree. Names are checked as createElement and
// setAttribute check them, texts as setText checks them.
class ElementWriter {
  public:
    ElementWriter(const ElementWriter&) = delete;
    ElementWriter& operator=(const ElementWriter&) = delete;

    // An element, without attributes or with one, open for children until close().
    void open(std::string_view name);
    void open(std::string_view name, std::string_view attribute, std::string_view utf8Value);
    void close();
    // A whole element with one attribute and a text, however short.
    void leaf(std::string_view name, std::string_view attribute, std::string_view utf8Value,
              std::string_view utf8Text);

    // The start of such elements, their names and the attribute's value checked (in that order)
    // and laid out once for the many elements of this writer that share them.
    struct Leaf {
        std::size_t form;
    };
    Leaf leafForm(std::string_view name, std::string_view attribute, std::string_view utf8Value);
    void leaf(Leaf form, std::string_view utf8Text);

  private:
    friend class DocumentCopy;
    // Children of an element whose children are at `level`, each on a line of its own when
    // `formatted`; `tagOpen` while the element's start tag still lacks its '>'.
    ElementWriter(OutputSink& out, bool formatted, int level, bool tagOpen)
        : out_(out), formatted_(formatted), level_(level), tagOpen_(tagOpen) {}

    // A name with an attribute's name, or none, whose names have been checked, as createElement
    // and setAttribute check them, and the pieces of its tags: each such pair is checked and
    // laid out once, however many elements have it.
    struct Tag {
        std::string name;
        std::string attribute;
        bool hasAttribute;
        std::string start;  // "<name" or "<name attribute=\""
        std::string end;    // "</name>", and the end of its line when formatted
    };
    struct LeafForm {
        std::size_t tag;
        std::string value;
        std::string start;  // the whole start tag
    };
    const Tag* findTag(std::string_view name, const std::string_view* attribute) const;
    std::size_t addTag(std::string_view name, const std::string_view* attribute);
    std::size_t tagOf(std::string_view name, const std::string_view* attribute);

    void startChild();
    // The start tag up to its attribute's value and the value, none without attribute.
    void startTag(const Tag& tag, std::string_view utf8Value);
    const std::string& indent(std::size_t level);

    OutputSink& out_;
    bool formatted_;
    int level_;
    bool tagOpen_;  // the start tag of the innermost open element still lacks its '>'
    std::vector<std::size_t> open_;  // the tags of the open elements
    std::vector<Tag> tags_;
    std::vector<LeafForm> leafForms_;
    std::vector<std::string> indents_;  // by level, as far as needed
};

}  // namespace toa::xml
