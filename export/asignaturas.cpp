#include "exchange/exchange_document.h"
#include "export/fila.h"
#include "export/pasos.h"
#include "platform/ansi.h"
#include "tables/definitions.h"

namespace toa::exportar {
namespace {

// Every long code stands in one row at most: a repeated one, from a subject or a task, is
// skipped before it takes a short code.
void anadirFila(const exchange::Entry& entrada, bool esTarea, CodigosAsignaturas& codigos,
                tables::Table& ASIGNOMT, HallazgosExportacion& hallazgos) {
    const std::string& codLargo = entrada.item(2);
    const EntradaDocumento nombrada =
        entradaDe(esTarea ? exchange::kTareas : exchange::kMaterias, entrada);
    if (codigos.CodigosLargos.contiene(codLargo)) {
        hallazgos.omitida(nombrada,
                          "su código largo «" + utf8FromAnsi(codLargo) + "» ya está en ASIGNOMT");
        return;
    }
    codigos.CodigosLargos.anadir(codLargo);
    const std::string_view candidato = std::string_view(codLargo).substr(0, 4);
    const std::string cod = CodigoUnico(candidato, 3, codigos.CodigosCortos);
    hallazgos.codigoDado("ASIGNOMT", nombrada, candidato, cod);
    Fila fila(ASIGNOMT);
    fila.texto("COD", cod).texto("CODLARGO", codLargo).texto("NOMBRE", entrada.item(1));
    if (esTarea) fila.texto("CODTAREA", entrada.item(0));
    fila.logico("ESTAREA", esTarea);
}

void anadirLista(const Entradas& lista, bool esTareas, CodigosAsignaturas& codigos,
                 tables::Table& ASIGNOMT, HallazgosExportacion& hallazgos) {
    for (const exchange::Entry& entrada : lista) {
        if (entrada.used()) {
            anadirFila(entrada, esTareas, codigos, ASIGNOMT, hallazgos);
        } else {
            omitidaPorCorta(esTareas ? exchange::kTareas : exchange::kMaterias, entrada, hallazgos);
        }
    }
}

}  // namespace

tables::Table CrearAsignaturas(const Entradas& materias, CodigosAsignaturas& codigos,
                               HallazgosExportacion& hallazgos) {
    tables::Table ASIGNOMT(tables::ASIGNOMT);
    anadirLista(materias, false, codigos, ASIGNOMT, hallazgos);
    return ASIGNOMT;
}

void AnadirTareas(const Entradas& tareas, CodigosAsignaturas& codigos, tables::Table& ASIGNOMT,
                  HallazgosExportacion& hallazgos) {
    anadirLista(tareas, true, codigos, ASIGNOMT, hallazgos);
}

}  // namespace toa::exportar
