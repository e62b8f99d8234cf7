#include "export/numero_item.h"

#include <string>

#include "platform/conversion.h"

namespace toa::exportar {

int numeroDeItem(std::string_view lista, const exchange::EntryPlace& entrada, std::string_view item,
                 const std::function<int()>& convertir) {
    try {
        return convertir();
    } catch (const ConversionError& error) {
        throw Error(std::string(error.what()) + " (" +
                    exchange::describeItem(lista, entrada, item) + ")");
    }
}

}  // namespace toa::exportar
