/*
 * Converts an item's text through `convertir`; on a ConversionError it records a data error naming
 * the item's place, then raises it or returns nothing as `hallazgos` decides.
 */
#include "export/numero_item.h"

#include <string>
#include <utility>

#include "platform/conversion.h"

namespace toa::exportar {

std::optional<int> numeroDeItem(const std::function<EntradaDocumento()>& entrada,
                                const exchange::EntryPlace& lugar, std::string_view item,
                                const std::function<int()>& convertir,
                                HallazgosExportacion& hallazgos) {
    try {
        return convertir();
    } catch (const ConversionError& error) {
        // Named only here, so a successful conversion never builds the entry.
        EntradaDocumento nombrada = entrada();
        std::string mensaje = std::string(error.what()) + " (" +
                              exchange::describeItem(nombrada.lista, lugar, item) + ")";
        // The finding and the raised Error carry the same message.
        if (!hallazgos.errorDeDato(std::move(nombrada), std::string(item), mensaje))
            throw Error(mensaje);
        return std::nullopt;
    }
}

}  // namespace toa::exportar
