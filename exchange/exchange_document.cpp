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

const std::string& Entry::item(std::size_t position) const {
    static const std::string kMissing;
    return position < items.size() ? items[position] : kMissing;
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
