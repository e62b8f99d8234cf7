#pragma once
#include <functional>
#include <optional>
#include <string_view>

#include "exchange/exchange_document.h"
#include "export/hallazgos.h"

namespace toa::exportar {

// Every number the export reads from the exchange document comes through here: what `convertir`
// makes of an item's value. When the text is no number, its error with the item's place added,
// so that the user can find it: "'12x' no es un valor entero válido (lista MATERIAS, entrada de
// la línea 57, elemento 5)", goes to `hallazgos` under `entrada`, whose list it names; then a run
// stops with it as an Error, while a check goes on with none, and the step leaves the entry's rows
// out. `lugar` is the entry's place, `item` as exchange::describeItem names it; `entrada` names
// the entry, asked only when there is an error to tell.
std::optional<int> numeroDeItem(const std::function<EntradaDocumento()>& entrada,
                                const exchange::EntryPlace& lugar, std::string_view item,
                                const std::function<int()>& convertir,
                                HallazgosExportacion& hallazgos);

}  // namespace toa::exportar
