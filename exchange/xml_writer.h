#pragma once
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

  private:
    friend class DocumentCopy;
    // Children of an element whose children are at `level`, each on a line of its own when
    // `formatted`; `tagOpen` while the element's start tag still lacks its '>'.
    ElementWriter(OutputSink& out, bool formatted, int level, bool tagOpen)
        : out_(out), formatted_(formatted), level_(level), tagOpen_(tagOpen) {}

    void startChild();
    void endChild();
    void startTag(std::string_view name, const std::string_view* attribute,
                  std::string_view utf8Value);
    void openTag(std::string_view name, const std::string_view* attribute,
                 std::string_view utf8Value);
    void write(std::string_view utf8);
    // As createElement and setAttribute check names, each name once.
    void checkName(std::string_view name, std::string_view what);

    OutputSink& out_;
    bool formatted_;
    int level_;
    bool tagOpen_;  // the start tag of the innermost open element still lacks its '>'
    std::vector<std::string> open_;
    std::vector<std::string> names_;  // names already checked
};

}  // namespace toa::xml
