#include "exchange/exchange_document.h"
#include "export/fila.h"
#include "export/pasos.h"
#include "platform/ansi.h"
#include "tables/definitions.h"

namespace toa::exportar {

tables::Table CrearProfesores(const Entradas& profesores, HallazgosExportacion& hallazgos) {
    tables::Table PROFT(tables::PROFT);
    ListaCodigos usados;
    for (const exchange::Entry& entrada : profesores) {
        if (!entrada.used()) {
            omitidaPorCorta(exchange::kProfesores, entrada, hallazgos);
            continue;
        }
        // The whole abbreviation is the candidate: its stored form decides the clash.
        const std::string abrev = CodigoUnico(entrada.item(3), 3, usados);
        hallazgos.codigoDado("PROFT", entradaDe(exchange::kProfesores, entrada, 2), entrada.item(3),
                             abrev);
        Fila(PROFT)
            .texto("ABREV", abrev)
            .texto("NOMBRE", entrada.item(2))
            .texto("X_EMPLEADO", entrada.item(0))
            .texto("F_TOMAPOS", entrada.item(1));
    }
    return PROFT;
}

tables::Table CrearAulas(const Entradas& aulas, HallazgosExportacion& hallazgos) {
    tables::Table AULAT(tables::AULAT);
    ListaCodigos usados;
    for (const exchange::Entry& entrada : aulas) {
        if (!entrada.used()) {
            omitidaPorCorta(exchange::kAulas, entrada, hallazgos);
            continue;
        }
        // An empty abbreviation stays the candidate: '' first, then '1', '2' ...
        const std::string_view candidato =
            trimControls(std::string_view(entrada.item(2)).substr(0, 4));
        const std::string abrev = CodigoUnico(candidato, 2, usados);
        hallazgos.codigoDado("AULAT", entradaDe(exchange::kAulas, entrada), candidato, abrev);
        Fila(AULAT)
            .texto("ABREV", abrev)
            .texto("NOMBRE", entrada.item(1))
            .texto("DEPCENTRO", entrada.item(0));
    }
    return AULAT;
}

}  // namespace toa::exportar
