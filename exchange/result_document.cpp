#include "exchange/result_document.h"

#include <string>
#include <string_view>

#include "exchange/exchange_document.h"
#include "exchange/names.h"
#include "exchange/xml_copy.h"

namespace toa::exchange {
namespace {

bool isNamed(const xml::StartTag& tag, std::string_view name) {
    return tag.uri == nullptr && xml::viewOf(tag.localname) == name;
}

class ResultEdits final : public xml::CopyEdits {
  public:
    explicit ResultEdits(const std::function<void(xml::ElementWriter&)>& block) : block_(block) {}

    void begin() override {
        exchange_ = true;
        listsFound_ = false;
        intoFound_ = false;
        blockWritten_ = false;
    }

    Element atStart(const xml::StartTag& tag, int depth) override {
        if (depth == 1) {
            // Refused once the whole document is read, so that a fault in it is told first.
            exchange_ = isNamed(tag, kServicio);
            return exchange_ ? Element::AppendedTo : Element::LeftOut;
        }
        if (depth != 2 || !isNamed(tag, kSalidas)) return Element::Kept;
        if (!listsFound_) {
            listsFound_ = true;
            return Element::LeftOut;
        }
        if (intoFound_) return Element::Kept;
        intoFound_ = true;
        return Element::AppendedTo;
    }

    void appendTo(xml::ElementWriter& writer, int depth) override {
        if (depth == 2) {
            writeBlock(writer);
            return;
        }
        // SERVICIO ends.
        exchange_ = listsFound_;
        if (!exchange_) return;
        writer.open(kSalidas);
        if (!blockWritten_) writeBlock(writer);
        writer.close();
    }

    // Once the document is read: whether it is an exchange document.
    bool exchange() const { return exchange_; }

  private:
    void writeBlock(xml::ElementWriter& writer) {
        block_(writer);
        blockWritten_ = true;
    }

    const std::function<void(xml::ElementWriter&)>& block_;
    bool exchange_ = true;     // SERVICIO, with SALIDAS, as far as read
    bool listsFound_ = false;  // the first SALIDAS, left out
    bool intoFound_ = false;   // a second SALIDAS, which the block goes into
    bool blockWritten_ = false;
};

}  // namespace

void writeResultDocument(const xml::Source& source, std::ostream& out,
                         const std::function<void(xml::ElementWriter&)>& block) {
    ResultEdits edits(block);
    xml::copyDocument(source, out, edits);
    if (!edits.exchange()) throw notExchangeDocument(source.name());
}

}  // namespace toa::exchange
