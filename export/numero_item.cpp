#include "export/numero_item.h"

#include <string>

#include "platform/conversion.h"

namespace toa::exportar {

std::optional<int> numeroDeItem(const EntradaDocumento& entrada, const exchange::EntryPlace& lugar,
                                std::string_view item, const std::function<int()>& convertir,
                                HallazgosExportacion& hallazgos) {
    try {
        return convertir();
    } catch (const ConversionError& error) {
        std::string mensaje = std::string(error.what()) + " (" +
                              exchange::describeItem(entrada.lista, lugar, item) + ")";
        if (!hallazgos.errorDeDato(entrada, std::string(item), mensaje)) throw Error(mensaje);
        return std::nullopt;
    }
}

}  // namespace toa::exportar
