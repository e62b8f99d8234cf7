#include "exchange/exchange_document.h"

namespace toa::exchange {
namespace {

// "/SERVICIO/SALIDAS": the lists of an exchange document are read there, and its presence is
// what makes the document one.
std::string listsPath() {
    std::string path;
    for (const std::string_view part :
         {std::string_view("/"), kServicio, std::string_view("/"), kSalidas}) {
        path += part;
    }
    return path;
}

}  // namespace

void Entry::keepItem(std::string_view value) {
    if (kept_ == kItemsRead) return;
    text_.append(value);
    ends_[kept_++] = static_cast<std::uint32_t>(text_.size());
}

void Entry::takeItems(Entry& from) {
    // A new string, not an assignment, which could leave room to spare.
    text_ = std::string(from.text_);
    ends_ = from.ends_;
    kept_ = from.kept_;
    from.text_.clear();
    from.kept_ = 0;
}

std::string describeItem(std::string_view listName, const EntryPlace& entry,
                         std::string_view item) {
    const std::string where = entry.line > 0
                                  ? "entrada de la línea " + std::to_string(entry.line)
                                  : "entrada " + std::to_string(entry.number) + " de la lista";
    return "lista " + std::string(listName) + ", " + where + ", elemento " + std::string(item);
}

Error notExchangeDocument(std::string_view documentName) {
    return Error("El documento " + std::string(documentName) +
                 " no es un documento de intercambio de Ardel: le falta el elemento " +
                 listsPath());
}

}  // namespace toa::exchange
