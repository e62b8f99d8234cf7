#include "export/export_run.h"

#include <optional>
#include <utility>

#include "export/pasos.h"
#include "platform/paths.h"
#include "tables/dbase_file.h"
#include "tables/held_tables_folder.h"

namespace toa::exportar {

ExportTables buildExportTables(const exchange::ExportLists& listas) {
    HallazgosExportacion hallazgos(HallazgosExportacion::Errores::detienen,
                                   HallazgosExportacion::Alcance::soloErrores);
    return buildExportTables(listas, hallazgos);
}

ExportTables buildExportTables(const exchange::ExportLists& listas,
                               HallazgosExportacion& hallazgos) {
    // Step 2 appends to step 1's table with step 1's lists; step 7 reads steps 1, 2 and 6.
    const Entradas& materias = listas.materias;
    const Entradas& tareas = listas.tareas;
    CodigosAsignaturas codigos;
    tables::Table ASIGNOMT = CrearAsignaturas(materias, codigos, hallazgos);
    AnadirTareas(tareas, codigos, ASIGNOMT, hallazgos);
    tables::Table ASIGNOMT2 = CrearAsignaturasCurso(materias, tareas);
    tables::Table PROFT = CrearProfesores(listas.profesores, hallazgos);
    tables::Table AULAT = CrearAulas(listas.aulas, hallazgos);
    CursosGrupos cursosGrupos = CrearCursosGrupos(listas.cursos, listas.grupos, hallazgos);
    tables::Table ASIGT = CrearAsignaciones(materias, cursosGrupos.GRUPOST, ASIGNOMT, hallazgos);
    tables::Table DIASHORAST = CrearTramos(listas.intervalos, hallazgos);
    return {std::move(ASIGNOMT),
            std::move(ASIGNOMT2),
            std::move(PROFT),
            std::move(AULAT),
            std::move(cursosGrupos.CURSOST),
            std::move(cursosGrupos.GRUPOST),
            std::move(ASIGT),
            std::move(DIASHORAST)};
}

namespace {

std::vector<const tables::Table*> enOrden(const ExportTables& t) {
    return {&t.ASIGNOMT, &t.ASIGNOMT2, &t.PROFT, &t.AULAT,
            &t.CURSOST,  &t.GRUPOST,   &t.ASIGT, &t.DIASHORAST};
}

}  // namespace

void writeExportTables(const std::filesystem::path& folder, const ExportTables& tablas) {
    tables::replaceTables(folder, enOrden(tablas));
}

ExportSummary runExport(const std::string& archivoXML, const std::function<void()>& onLoaded,
                        HallazgosExportacion* hallazgos) {
    HallazgosExportacion propios(HallazgosExportacion::Errores::detienen,
                                 HallazgosExportacion::Alcance::soloErrores);
    std::optional<tables::HeldTablesFolder> folder;
    const ExportTables tablas = [&] {
        // The lists are let go once the tables are built: they are written without them.
        const exchange::ExportLists listas = exchange::readExportLists(userPath(archivoXML));
        if (onLoaded) onLoaded();
        folder.emplace();
        return buildExportTables(listas, hallazgos ? *hallazgos : propios);
    }();
    writeExportTables(folder->path(), tablas);
    ExportSummary resumen;
    for (const tables::Table* tabla : enOrden(tablas)) {
        resumen.emplace_back(tabla->name(), tabla->recordCount());
    }
    return resumen;
}

}  // namespace toa::exportar
