/*
 * Builds the ASIGNOMT rows of the subject list and of the task list through one routine, each row
 * holding a unique short code, the long code, the name and, for tasks, the task code and the task
 * flag. Both entry points share one CodigosAsignaturas, so long and short codes taken by the list
 * added first are already taken when the second is added, and that list gets first pick. Holder
 * numbers index `titulares`, which gathers entries from both lists.
 */
#include "exchange/exchange_document.h"
#include "export/fila.h"
#include "export/pasos.h"
#include "platform/ansi.h"
#include "tables/dbase_table.h"
#include "tables/definitions.h"

namespace toa::exportar {
namespace {

// The list name that messages give an entry, chosen by its task flag.
std::string_view nombreLista(bool esTarea) {
    return esTarea ? exchange::kTareas : exchange::kMaterias;
}

// Every long code stands in one row at most: a repeated one, from a subject or a task, is
// skipped before it takes a short code.
void anadirLista(const Entradas& lista, bool esTareas, CodigosAsignaturas& codigos,
                 tables::Table& ASIGNOMT, HallazgosExportacion& hallazgos) {
    const std::size_t cod = ASIGNOMT.fieldIndex("COD"),
                      codLargoCampo = ASIGNOMT.fieldIndex("CODLARGO"),
                      nombre = ASIGNOMT.fieldIndex("NOMBRE"),
                      codTarea = ASIGNOMT.fieldIndex("CODTAREA"),
                      esTarea = ASIGNOMT.fieldIndex("ESTAREA");
    // Each holder keeps its own task flag, since a code taken in the subjects' call can be met
    // again in the tasks' call.
    const auto entradaNumero = [&](std::size_t numero) {
        const CodigosAsignaturas::Titular& titular = codigos.titulares[numero];
        return entradaDe(nombreLista(titular.esTarea), *titular.entrada);
    };
    // Room is asked for on top of what the lists already hold, so the tasks' call adds to the
    // subjects' room.
    codigos.CodigosCortos.reservar(lista.size());
    codigos.CodigosLargos.reservar(lista.size());
    // The lists' slots for a code are asked for this many entries ahead of its turn.
    constexpr std::size_t kAntes = 8;
    for (std::size_t n = 0; n < lista.size(); ++n) {
        // With 20 entries, step 0 asks for entry 8's slots; the last eight steps ask for none,
        // which only costs speed.
        if (n + kAntes < lista.size() && lista[n + kAntes].used()) {
            const std::string_view adelante = lista[n + kAntes].item(2);
            codigos.CodigosLargos.anticipar(adelante);
            // Where the short code's search starts: its candidate as stored.
            codigos.CodigosCortos.anticipar(tables::withoutTrailingFill(adelante.substr(0, 4)));
        }
        const exchange::Entry& entrada = lista[n];
        if (!entrada.used()) {
            omitidaPorCorta(nombreLista(esTareas), entrada, hallazgos);
            continue;
        }
        const std::string_view codLargo = entrada.item(2);
        // False when the long code is already in the list, compared without letter case, from
        // either list; the entry then gives no row and takes no short code.
        if (!codigos.CodigosLargos.anadir(codLargo)) {
            if (hallazgos.reune())
                hallazgos.omitida(
                    entradaDe(nombreLista(esTareas), entrada),
                    "su código largo «" + utf8FromAnsi(codLargo) + "» ya está en ASIGNOMT");
            continue;
        }
        // Holders are recorded only while findings are gathered; otherwise the code joins the list
        // with no holder.
        std::size_t numero = ListaCodigos::kSinTitular;
        if (hallazgos.reune()) {
            numero = codigos.titulares.size();
            codigos.titulares.push_back({&entrada, esTareas});
        }
        // When "MATE" is taken, CodigoUnico tries "MAT1", "MAT2" and so on, keeping three
        // characters while the number has one digit.
        const std::string_view candidato = std::string_view(codLargo).substr(0, 4);
        const std::string codigo = CodigoUnico(candidato, 3, codigos.CodigosCortos, numero);
        codigoDado(hallazgos, codigos.CodigosCortos, numero, candidato, codigo, entradaNumero);
        Fila fila(ASIGNOMT);
        fila.texto(cod, codigo).texto(codLargoCampo, codLargo).texto(nombre, entrada.item(1));
        if (esTareas) fila.texto(codTarea, entrada.item(0));
        fila.logico(esTarea, esTareas);
    }
}

}  // namespace

void CrearAsignaturas(const Entradas& materias, CodigosAsignaturas& codigos,
                      tables::Table& ASIGNOMT, HallazgosExportacion& hallazgos) {
    anadirLista(materias, false, codigos, ASIGNOMT, hallazgos);
}

void AnadirTareas(const Entradas& tareas, CodigosAsignaturas& codigos, tables::Table& ASIGNOMT,
                  HallazgosExportacion& hallazgos) {
    anadirLista(tareas, true, codigos, ASIGNOMT, hallazgos);
}

}  // namespace toa::exportar
