/*
 * Builds the PROFT and AULAT tables from the exchange document's teacher and room entries, in
 * document order. Each entry that is not used() is reported through omitidaPorCorta and gets no
 * row. Every other entry gets an abbreviation from CodigoUnico, checked against the codes already
 * given in the same table. codigoDado then reports on that code before Fila writes the row.
 */
#include "exchange/exchange_document.h"
#include "export/fila.h"
#include "export/pasos.h"
#include "platform/ansi.h"
#include "tables/definitions.h"

namespace toa::exportar {

tables::Table CrearProfesores(const Entradas& profesores, HallazgosExportacion& hallazgos) {
    tables::Table PROFT(tables::PROFT);
    // Room is reserved for every entry, even though entries that are not used take none.
    PROFT.reserve(profesores.size());
    const std::size_t abrevCampo = PROFT.fieldIndex("ABREV"), nombre = PROFT.fieldIndex("NOMBRE"),
                      empleado = PROFT.fieldIndex("X_EMPLEADO"),
                      tomaPos = PROFT.fieldIndex("F_TOMAPOS");
    // This list holds the codes given so far in this table only, so a teacher and a room may end
    // up with the same abbreviation.
    ListaCodigos usados;
    usados.reservar(profesores.size());
    // This gives codigoDado a way to describe an entry from its index alone.
    const auto entradaNumero = [&](std::size_t numero) {
        return entradaDe(exchange::kProfesores, profesores[numero], 2);
    };
    for (std::size_t numero = 0; numero < profesores.size(); ++numero) {
        const exchange::Entry& entrada = profesores[numero];
        if (!entrada.used()) {
            omitidaPorCorta(exchange::kProfesores, entrada, hallazgos);
            continue;
        }
        // The whole abbreviation is the candidate: its stored form decides the clash.
        const std::string abrev = CodigoUnico(entrada.item(3), 3, usados, numero);
        codigoDado(hallazgos, usados, numero, entrada.item(3), abrev, entradaNumero);
        Fila(PROFT)
            .texto(abrevCampo, abrev)
            .texto(nombre, entrada.item(2))
            .texto(empleado, entrada.item(0))
            .texto(tomaPos, entrada.item(1));
    }
    return PROFT;
}

tables::Table CrearAulas(const Entradas& aulas, HallazgosExportacion& hallazgos) {
    tables::Table AULAT(tables::AULAT);
    AULAT.reserve(aulas.size());
    const std::size_t abrevCampo = AULAT.fieldIndex("ABREV"), nombre = AULAT.fieldIndex("NOMBRE"),
                      depCentro = AULAT.fieldIndex("DEPCENTRO");
    ListaCodigos usados;
    usados.reservar(aulas.size());
    const auto entradaNumero = [&](std::size_t numero) {
        return entradaDe(exchange::kAulas, aulas[numero]);
    };
    for (std::size_t numero = 0; numero < aulas.size(); ++numero) {
        const exchange::Entry& entrada = aulas[numero];
        if (!entrada.used()) {
            omitidaPorCorta(exchange::kAulas, entrada, hallazgos);
            continue;
        }
        // An empty abbreviation stays the candidate: '' first, then '1', '2' ...
        const std::string_view candidato =
            trimControls(std::string_view(entrada.item(2)).substr(0, 4));
        const std::string abrev = CodigoUnico(candidato, 2, usados, numero);
        codigoDado(hallazgos, usados, numero, candidato, abrev, entradaNumero);
        Fila(AULAT)
            .texto(abrevCampo, abrev)
            .texto(nombre, entrada.item(1))
            .texto(depCentro, entrada.item(0));
    }
    return AULAT;
}

}  // namespace toa::exportar
