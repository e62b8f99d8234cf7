#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct _xmlOutputBuffer;

namespace toa::xml {

class Document;

// Writes elements straight into a document being saved (Document::saveAppending), laid out and
// escaped exactly as save() would lay out the same elements had they been appended to the tree.
// Names are checked as createElement and setAttribute check them, texts as setText checks them.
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

  private:
    friend class Document;
    struct Layout {
        bool formatted = false;  // each child on a line of its own, indented
        int level = 0;           // of the children written at the top
        std::string separator;   // between two children written at the top
    };
    ElementWriter(_xmlOutputBuffer* out, Layout layout) : out_(out), layout_(std::move(layout)) {}

    void startChild();
    void endChild();
    void startTag(std::string_view name, const std::string_view* attribute,
                  std::string_view utf8Value);
    void openTag(std::string_view name, const std::string_view* attribute,
                 std::string_view utf8Value);
    void write(std::string_view utf8);
    void flush();
    void indent(int level);
    // As createElement and setAttribute check names, each name once.
    void checkName(std::string_view name, std::string_view what);

    _xmlOutputBuffer* out_;
    Layout layout_;
    bool first_ = true;
    bool tagOpen_ = false;  // the start tag of the innermost open element still lacks its '>'
    std::vector<std::string> open_;
    std::vector<std::string> names_;  // names already checked
    std::string pending_;             // UTF-8 not yet handed to the output
};

}  // namespace toa::xml
