/*
 * Runs the import and its check for the command line: the import goes through framedCommand, which
 * prints the result document's path and counts and passes the outcome to a callback that writes
 * the run log; the check goes through framedCheck, can also write an HTML page of weekly grids,
 * and prints its report as text or JSON.
 */
#include <optional>

#include "cli/commands.h"
#include "cli/framed_command.h"
#include "import/import_run.h"
#include "import/informe.h"
#include "import/informe_html.h"
#include "platform/atomic_file.h"
#include "platform/paths.h"
#include "platform/run_log.h"

namespace toa::cli {

int importarCommand(const std::string& documento, std::ostream& out, std::ostream& err) {
    importar::HallazgosImportacion hallazgos;
    std::optional<importar::ImportSummary> resumen;
    return framedCommand(
        documento, out, err,
        [&] {
            // resumen stays empty if runImport throws, so the log's callback passes a null summary
            // in that case.
            resumen = importar::runImport(documento, &hallazgos);
            out << "Documento de resultado: " << resumen->resultado.string() << '\n'
                << "Profesores: " << resumen->profesores << '\n'
                << "Sesiones: " << resumen->sesiones << '\n';
        },
        [&](std::string_view fallo) {
            writeRunLog("importar",
                        importar::textoEjecucion(documento, resumen ? &*resumen : nullptr, fallo,
                                                 hallazgos));
        });
}

int comprobarImportacionCommand(const std::string& documento, const ComprobarOpciones& opciones,
                                std::ostream& out, std::ostream& err) {
    return framedCheck(documento, err, [&] {
        importar::HorarioImportacion horario;
        // The schedule is filled only when a page is asked for; otherwise a null pointer is passed
        // and horario is unused.
        const importar::HallazgosImportacion h =
            importar::comprobarImportacion(documento, opciones.html ? &horario : nullptr);
        // The page is the only file the check writes, and only when asked for.
        if (opciones.html) {
            // The path goes through userPath, and the page is built by a callback handed to
            // writeFileAtomically.
            writeFileAtomically(userPath(*opciones.html), [&](std::ostream& pagina) {
                pagina << importar::htmlComprobacion(documento, h, horario);
            });
        }
        // The report goes out after the page, so a failure writing the page leaves no report on
        // out.
        out << (opciones.json ? importar::jsonComprobacion(documento, h)
                              : importar::textoComprobacion(documento, h));
    });
}

}  // namespace toa::cli
