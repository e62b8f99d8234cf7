#pragma once
#include <functional>
#include <string_view>

#include "exchange/exchange_document.h"

namespace toa::exportar {

// Every number the export reads from the exchange document comes through here: what `convertir`
// makes of an item's value, or, when the text is no number, its error with the item's place
// added, so that the user can find it: "'12x' no es un valor entero válido (lista MATERIAS,
// entrada de la línea 57, elemento 5)". `item` as exchange::describeItem names it.
int numeroDeItem(std::string_view lista, const exchange::EntryPlace& entrada, std::string_view item,
                 const std::function<int()>& convertir);

}  // namespace toa::exportar
