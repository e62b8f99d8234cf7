/*
 * Builds ASIGNOMT2 with one row per used entry, subjects first and then tasks, and counts those
 * rows beforehand with the same test for a used entry. COD is the first four characters of the
 * long code, with no check for repeats.
 */
#include "exchange/exchange_document.h"
#include "export/fila.h"
#include "export/pasos.h"
#include "tables/definitions.h"

namespace toa::exportar {

// Unlike ASIGNOMT, every used entry gives a row, and COD is the plain prefix of the long code,
// which the import uses as a filter.
std::size_t filasAsignaturasCurso(const Entradas& materias, const Entradas& tareas) {
    std::size_t filas = 0;
    // Counts exactly the entries that CrearAsignaturasCurso turns into rows, so the count matches
    // the rows built.
    for (const Entradas* lista : {&materias, &tareas}) {
        for (const exchange::Entry& entrada : *lista) filas += entrada.used() ? 1 : 0;
    }
    return filas;
}

void CrearAsignaturasCurso(const Entradas& materias, const Entradas& tareas,
                           tables::Table& ASIGNOMT2, const Bloques& bloques) {
    const std::size_t cod = ASIGNOMT2.fieldIndex("COD"),
                      codLargoCampo = ASIGNOMT2.fieldIndex("CODLARGO"),
                      nombre = ASIGNOMT2.fieldIndex("NOMBRE"),
                      materia = ASIGNOMT2.fieldIndex("MATERIA"),
                      claveCurso = ASIGNOMT2.fieldIndex("CLAVECURSO"),
                      alectiva = ASIGNOMT2.fieldIndex("ALECTIVA");
    for (const bool esTareas : {false, true}) {
        for (const exchange::Entry& entrada : esTareas ? tareas : materias) {
            if (!entrada.used()) continue;
            const std::string_view codLargo = entrada.item(2);
            Fila fila(ASIGNOMT2);
            // For subjects item 3 fills CLAVECURSO; for tasks the same item fills ALECTIVA and
            // CLAVECURSO stays empty.
            fila.texto(cod, std::string_view(codLargo).substr(0, 4))
                .texto(codLargoCampo, codLargo)
                .texto(nombre, entrada.item(1))
                .texto(materia, entrada.item(0))
                .texto(esTareas ? alectiva : claveCurso, entrada.item(3));
            bloques.tras(ASIGNOMT2);
        }
    }
}

}  // namespace toa::exportar
