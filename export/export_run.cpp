#include "export/export_run.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "export/pasos.h"
#include "platform/paths.h"
#include "tables/dbase_file.h"
#include "tables/definitions.h"
#include "tables/held_tables_folder.h"

namespace toa::exportar {
namespace {

using TablaTerminada = std::function<void(tables::Table&&)>;
// A step that appends a large table's rows to the table it is given.
using Llenar = std::function<void(tables::Table&, const Bloques&)>;
// How a run writes a large table of `filas` rows as they are made; none when it is kept whole.
using EnBloques =
    std::function<void(const tables::TableDef& def, std::size_t filas, const Llenar& llenar)>;

// The tables in the order the steps complete them, which is the order of ExportTables.
constexpr std::array<const tables::TableDef*, 8> kOrden = {
    &tables::ASIGNOMT, &tables::ASIGNOMT2, &tables::PROFT, &tables::AULAT,
    &tables::CURSOST,  &tables::GRUPOST,   &tables::ASIGT, &tables::DIASHORAST};

// The rows of a table written a block at a time take about this many bytes.
constexpr std::size_t kBytesPorBloque = 1 << 20;

// A list whose last step is done, let go when the lists belong to the run (`propias`).
template <class Lista>
void soltar(Lista exchange::ExportLists::*lista, exchange::ExportLists* propias) {
    if (propias != nullptr) Lista().swap(propias->*lista);
}

// Steps 1 to 8 in their fixed order. Each table goes to `terminada` as soon as the steps that read
// it are done, in the order kOrden; `propias`, when the lists belong to the run, are `listas`
// themselves, each let go after its last step.
void construir(const exchange::ExportLists& listas, exchange::ExportLists* propias,
               HallazgosExportacion& hallazgos, const TablaTerminada& terminada,
               const EnBloques& enBloques) {
    // A large table is written as it is made, or made whole, taking its room once.
    const auto grande = [&](const tables::TableDef& def, std::size_t filas, const Llenar& llenar) {
        if (enBloques) return enBloques(def, filas, llenar);
        tables::Table tabla(def);
        tabla.reserve(filas);
        llenar(tabla, Bloques{});
        terminada(std::move(tabla));
    };
    const Entradas& materias = listas.materias;
    const Entradas& tareas = listas.tareas;
    // Step 2 appends to step 1's table with step 1's lists of codes; step 7 reads what it needs
    // of the tables of steps 1, 2 and 6.
    CodigosDeTareas codigosTareas;
    {
        CodigosAsignaturas codigos;
        tables::Table ASIGNOMT(tables::ASIGNOMT);
        ASIGNOMT.reserve(materias.size() + tareas.size());
        CrearAsignaturas(materias, codigos, ASIGNOMT, hallazgos);
        AnadirTareas(tareas, codigos, ASIGNOMT, hallazgos);
        codigosTareas = codigosDeTareas(ASIGNOMT);
        terminada(std::move(ASIGNOMT));
    }
    grande(tables::ASIGNOMT2, filasAsignaturasCurso(materias, tareas),
           [&](tables::Table& ASIGNOMT2, const Bloques& bloques) {
               CrearAsignaturasCurso(materias, tareas, ASIGNOMT2, bloques);
           });
    soltar(&exchange::ExportLists::tareas, propias);
    terminada(CrearProfesores(listas.profesores, hallazgos));
    soltar(&exchange::ExportLists::profesores, propias);
    terminada(CrearAulas(listas.aulas, hallazgos));
    soltar(&exchange::ExportLists::aulas, propias);
    GruposPorCurso grupos;
    {
        CursosGrupos cursosGrupos = CrearCursosGrupos(listas.cursos, listas.grupos, hallazgos);
        grupos = gruposPorCurso(cursosGrupos.GRUPOST);
        terminada(std::move(cursosGrupos.CURSOST));
        terminada(std::move(cursosGrupos.GRUPOST));
    }
    soltar(&exchange::ExportLists::cursos, propias);
    soltar(&exchange::ExportLists::grupos, propias);
    grande(tables::ASIGT, filasAsignaciones(materias, grupos),
           [&](tables::Table& ASIGT, const Bloques& bloques) {
               CrearAsignaciones(materias, grupos, codigosTareas, hallazgos, ASIGT, bloques);
           });
    soltar(&exchange::ExportLists::materias, propias);
    terminada(CrearTramos(listas.intervalos, hallazgos));
}

template <class Tablas>
auto enOrden(Tablas& t) {
    return std::vector{&t.ASIGNOMT, &t.ASIGNOMT2, &t.PROFT, &t.AULAT,
                       &t.CURSOST,  &t.GRUPOST,   &t.ASIGT, &t.DIASHORAST};
}

}  // namespace

ExportTables buildExportTables(const exchange::ExportLists& listas) {
    HallazgosExportacion hallazgos(HallazgosExportacion::Errores::detienen,
                                   HallazgosExportacion::Alcance::soloErrores);
    return buildExportTables(listas, hallazgos);
}

ExportTables buildExportTables(const exchange::ExportLists& listas,
                               HallazgosExportacion& hallazgos) {
    ExportTables tablas{tables::Table(*kOrden[0]), tables::Table(*kOrden[1]),
                        tables::Table(*kOrden[2]), tables::Table(*kOrden[3]),
                        tables::Table(*kOrden[4]), tables::Table(*kOrden[5]),
                        tables::Table(*kOrden[6]), tables::Table(*kOrden[7])};
    const std::vector<tables::Table*> huecos = enOrden(tablas);
    std::size_t siguiente = 0;
    construir(listas, nullptr, hallazgos,
              [&](tables::Table&& tabla) { *huecos.at(siguiente++) = std::move(tabla); }, {});
    return tablas;
}

void writeExportTables(const std::filesystem::path& folder, const ExportTables& tablas) {
    const std::vector<const tables::Table*> enSuOrden = enOrden(tablas);
    tables::replaceTables(folder, enSuOrden);
}

ExportSummary runExport(const std::string& archivoXML, const std::function<void()>& onLoaded,
                        HallazgosExportacion* hallazgos) {
    HallazgosExportacion propios(HallazgosExportacion::Errores::detienen,
                                 HallazgosExportacion::Alcance::soloErrores);
    std::optional<exchange::ExportLists> listas = exchange::readExportLists(userPath(archivoXML));
    if (onLoaded) onLoaded();
    const tables::HeldTablesFolder folder;
    // Each table is written as soon as it is complete and let go, and each list once its last
    // step is done: a run keeps no more than the step at work needs.
    std::vector<std::string> nombres;
    for (const tables::TableDef* def : kOrden) nombres.emplace_back(def->name);
    tables::TablesReplacement reemplazo(folder.path(), nombres);
    ExportSummary resumen;
    HallazgosExportacion& anotados = hallazgos ? *hallazgos : propios;
    const auto terminada = [&](tables::Table&& tabla) {
        reemplazo.write(tabla);
        resumen.emplace_back(tabla.name(), tabla.recordCount());
    };
    // The large tables go to their files a block of rows at a time: their rows are counted
    // before they are made, which holds while a data error stops the run.
    const auto enBloques = [&](const tables::TableDef& def, std::size_t filas,
                               const Llenar& llenar) {
        tables::Table tabla(def);
        const std::size_t porBloque =
            std::max<std::size_t>(1, kBytesPorBloque / tabla.recordLength());
        tabla.reserve(porBloque);
        reemplazo.write(tabla, filas, [&](std::ostream& out) {
            const Bloques bloques{porBloque, [&](tables::Table& bloque) {
                                      const std::string_view registros = bloque.records();
                                      out.write(registros.data(),
                                                static_cast<std::streamsize>(registros.size()));
                                      bloque.clearRecords();
                                  }};
            llenar(tabla, bloques);
            bloques.vaciar(tabla);
        });
        resumen.emplace_back(tabla.name(), filas);
    };
    construir(*listas, &*listas, anotados, terminada,
              anotados.siguenTrasErrores() ? EnBloques{} : enBloques);
    listas.reset();
    reemplazo.commit();
    return resumen;
}

}  // namespace toa::exportar
