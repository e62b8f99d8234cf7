#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>

// What a document is read from (Document::load, and the runs' one-pass reads). Every read is
// hardened, and refuses with XmlError, as
// soon as the parser meets it, naming the document, the line and what was refused:
// - a DOCTYPE that declares anything (entities, elements, attribute lists, notations) or refers
//   to an outside DTD; a bare <!DOCTYPE SERVICIO> declares nothing and passes;
// - past limits no exchange document comes near, which would take libxml2 minutes: an element
//   with more than 256 attributes, more than 256 namespaces declared at once, more than 100,000
//   distinct names, a text of more than 10 MB;
// - an encoding other than UTF-8, UTF-16, ISO-8859-1, ISO-8859-15, windows-1252 and US-ASCII
//   (xml_encodings.h), before anything of the document is kept;
// - a path that is not a regular file (a folder, a pipe, a device), before it is read.
// Nothing is ever fetched from the network; a document that does not parse raises XmlError with
// libxml2's message, line and column; one that does not fit in memory, one that says so, never
// std::bad_alloc. A refused document replaces nothing.
namespace toa::xml {

// Where a document is read from.
class Source {
  public:
    // A file, read piece by piece so that a large document is never held whole beside its tree.
    // A path passes for its file wherever a Source is wanted.
    Source(std::filesystem::path path) : file_(std::move(path)), name_(file_.string()) {}
    // Bytes in memory, which must outlive the load; `name` names them in messages. Tests,
    // benchmarks and fuzzing read from memory; the program reads files.
    static Source memory(std::string_view bytes, std::string name) {
        Source source;
        source.bytes_ = bytes;
        source.name_ = std::move(name);
        source.inMemory_ = true;
        return source;
    }

    bool inMemory() const { return inMemory_; }
    const std::filesystem::path& file() const { return file_; }
    std::string_view bytes() const { return bytes_; }
    // The source as messages name it.
    const std::string& name() const { return name_; }

  private:
    Source() = default;

    std::filesystem::path file_;
    std::string_view bytes_;
    std::string name_;
    bool inMemory_ = false;
};

}  // namespace toa::xml
