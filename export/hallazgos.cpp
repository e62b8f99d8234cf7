/*
 * Records an export run's findings as the steps report them. Renumbered codes, omitted entries and
 * subjects without groups are kept only when the object gathers every finding (reune), while a
 * data error is kept in either scope, because a run needs its error to stop. The return of
 * errorDeDato tells the step whether to go on without the entry or to raise. The two free helpers
 * build the named entry and the reason for common cases, and skip that work when findings are not
 * gathered.
 */
#include "export/hallazgos.h"

#include <utility>

#include "platform/ansi.h"
#include "tables/dbase_table.h"

namespace toa::exportar {
namespace {

// Passed to storedText so that the candidate is compared in the same stored form as the codes held
// in the list.
constexpr std::size_t kAnchoCodigo = 4;

}  // namespace

EntradaDocumento entradaDe(std::string_view lista, const exchange::Entry& entrada,
                           std::size_t nombreEn) {
    // The key is item 0, the name is item `nombreEn` and the line comes from the entry's place.
    return {std::string(lista), entrada.place.line, std::string(entrada.item(0)),
            std::string(entrada.item(nombreEn))};
}

void HallazgosExportacion::renumerado(EntradaDocumento entrada, std::string pedido,
                                      std::string dado, EntradaDocumento titular) {
    if (reune())
        renumerados_.push_back(
            {std::move(entrada), std::move(pedido), std::move(dado), std::move(titular)});
}

void HallazgosExportacion::omitida(EntradaDocumento entrada, std::string motivo) {
    if (reune()) omitidas_.push_back({std::move(entrada), std::move(motivo)});
}

void HallazgosExportacion::sinGrupos(EntradaDocumento entrada, std::string curso) {
    if (reune()) sinGrupos_.push_back({std::move(entrada), std::move(curso)});
}

bool HallazgosExportacion::errorDeDato(EntradaDocumento entrada, std::string elemento,
                                       std::string mensaje) {
    // Kept whatever the scope; the result is true only under Errores::seAnotan, so a run with
    // Errores::detienen gets false and raises.
    erroresDeDato_.push_back({std::move(entrada), std::move(elemento), std::move(mensaje)});
    return errores_ == Errores::seAnotan;
}

void codigoDado(HallazgosExportacion& hallazgos, const ListaCodigos& codigos, std::size_t numero,
                std::string_view candidato, std::string_view codigo,
                const std::function<EntradaDocumento(std::size_t)>& entradaNumero) {
    // No finding when the entry got the code it asked for, or when findings are not gathered; both
    // return before the lookup and before `entradaNumero` is called.
    if (codigo == candidato || !hallazgos.reune()) return;
    // Codes clash by their stored forms, as CodigoUnico compares them.
    const std::optional<std::size_t> titular =
        codigos.titular(tables::storedText(candidato, kAnchoCodigo));
    // With no holder found, the titular is an empty entry, which the text report shows as
    // "(desconocida)".
    hallazgos.renumerado(entradaNumero(numero), std::string(candidato), std::string(codigo),
                         titular ? entradaNumero(*titular) : EntradaDocumento{});
}

void omitidaPorCorta(std::string_view lista, const exchange::Entry& entrada,
                     HallazgosExportacion& hallazgos) {
    if (!hallazgos.reune()) return;
    // Assumes the entry has fewer than two items: any count other than zero is reported as a
    // single item.
    hallazgos.omitida(entradaDe(lista, entrada), entrada.itemCount == 0 ? "no tiene ningún elemento"
                                                                        : "tiene un solo elemento");
}

}  // namespace toa::exportar
