#pragma once
// A document copied as it is read, with elements left out and elements written into it: the
// bytes are those libxml2 saves for the document's tree with the same changes made
// (Document::save), but no tree is built. Internal to exchange/.
#include <ostream>

#include "exchange/xml_events.h"
#include "exchange/xml_writer.h"

namespace toa::xml {

// What a copy changes of its document, decided element by element as they start.
class CopyEdits {
  public:
    enum class Element {
        Kept,
        LeftOut,     // with all it holds
        AppendedTo,  // kept, and appendTo writes elements after its children
    };
    // A pass over the document begins: what the edits noted of an earlier one is forgotten.
    virtual void begin() = 0;
    // `depth`: 1 for the document element. Never asked inside an element left out.
    virtual Element atStart(const StartTag& tag, int depth) = 0;
    // The element at `depth` marked AppendedTo ends: what `writer` is given goes after its
    // children.
    virtual void appendTo(ElementWriter& writer, int depth) = 0;

  protected:
    CopyEdits() = default;
    ~CopyEdits() = default;
    CopyEdits(const CopyEdits&) = default;
    CopyEdits& operator=(const CopyEdits&) = default;
};

// Copies `source` into `out`, in the document's own encoding. One pass that holds only the open
// elements, except for a document whose layout its start does not tell (the document element's
// first child kept is no text: each element's layout then depends on whether any of its children
// is a text, as libxml2 saves it), which is first read once to note the elements that hold text.
// A document refused or that does not parse raises XmlError, as Document::load does; what the
// edits throw passes unchanged. A stream that refuses the bytes is left failed, for the caller to
// name its file.
void copyDocument(const Source& source, std::ostream& out, CopyEdits& edits);

}  // namespace toa::xml
