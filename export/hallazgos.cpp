#include "export/hallazgos.h"

#include <utility>

#include "platform/ansi.h"
#include "tables/dbase_table.h"

namespace toa::exportar {
namespace {

constexpr std::size_t kAnchoCodigo = 4;

// Codes clash by their stored forms, as CodigoUnico compares them.
std::string claveTitular(std::string_view espacio, std::string_view codigo) {
    return std::string(espacio) + '\n' + foldCase(tables::storedText(codigo, kAnchoCodigo));
}

}  // namespace

EntradaDocumento entradaDe(std::string_view lista, const exchange::Entry& entrada,
                           std::size_t nombreEn) {
    return {std::string(lista), entrada.place.line, entrada.item(0), entrada.item(nombreEn)};
}

void HallazgosExportacion::codigoDado(std::string_view espacio, const EntradaDocumento& entrada,
                                      std::string_view candidato, std::string_view codigo) {
    if (codigo != candidato) {
        const auto titular = titulares_.find(claveTitular(espacio, candidato));
        renumerados_.push_back(
            {entrada, std::string(candidato), std::string(codigo),
             titular == titulares_.end() ? EntradaDocumento{} : titular->second});
    }
    titulares_.try_emplace(claveTitular(espacio, codigo), entrada);
}

void HallazgosExportacion::omitida(EntradaDocumento entrada, std::string motivo) {
    omitidas_.push_back({std::move(entrada), std::move(motivo)});
}

void HallazgosExportacion::sinGrupos(EntradaDocumento entrada, std::string curso) {
    sinGrupos_.push_back({std::move(entrada), std::move(curso)});
}

bool HallazgosExportacion::errorDeDato(EntradaDocumento entrada, std::string elemento,
                                       std::string mensaje) {
    erroresDeDato_.push_back({std::move(entrada), std::move(elemento), std::move(mensaje)});
    return errores_ == Errores::seAnotan;
}

void omitidaPorCorta(std::string_view lista, const exchange::Entry& entrada,
                     HallazgosExportacion& hallazgos) {
    hallazgos.omitida(entradaDe(lista, entrada), entrada.itemCount == 0 ? "no tiene ningún elemento"
                                                                        : "tiene un solo elemento");
}

}  // namespace toa::exportar
