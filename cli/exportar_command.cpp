/*
 * Runs the export and its check for the command line: the export goes through framedCommand, which
 * prints its summary, frames its failures and passes the outcome to a callback that writes the run
 * log; the check goes through framedCheck and prints the report as text or JSON.
 */
#include "cli/commands.h"
#include "cli/framed_command.h"
#include "export/comprobacion.h"
#include "export/export_run.h"
#include "export/informe.h"
#include "platform/run_log.h"

namespace toa::cli {

int exportarCommand(const std::string& documento, std::ostream& out, std::ostream& err) {
    exportar::HallazgosExportacion hallazgos;
    std::optional<exportar::ExportSummary> resumen;
    const int codigo = framedCommand(
        documento, out, err,
        [&] {
            // runExport fills hallazgos as it goes; resumen is set only when it returns, so the
            // log gets a null summary after an early failure.
            resumen = exportar::runExport(documento, {}, &hallazgos);
            for (const auto& [tabla, filas] : *resumen) {
                // "fila" for exactly one row, "filas" otherwise, including zero.
                out << tabla << ": " << filas << (filas == 1 ? " fila\n" : " filas\n");
            }
        },
        [&](std::string_view fallo) {
            writeRunLog("exportar",
                        exportar::textoEjecucion(documento, resumen ? &*resumen : nullptr, fallo,
                                                 hallazgos));
        });
    return codigo;
}

int comprobarExportacionCommand(const std::string& documento, const ComprobarOpciones& opciones,
                                std::ostream& out, std::ostream& err) {
    bool fallaria = false;
    const int codigo = framedCheck(documento, err, [&] {
        const exportar::ComprobacionExportacion c = exportar::comprobarExportacion(documento);
        out << (opciones.json ? exportar::jsonComprobacion(documento, c)
                              : exportar::textoComprobacion(documento, c));
        fallaria = c.fallaria();
    });
    // A check that ran but found the export would fail gives 1; a failed frame's own code passes
    // through unchanged.
    return codigo == 0 && fallaria ? 1 : codigo;
}

}  // namespace toa::cli
