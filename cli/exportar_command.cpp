#include "cli/commands.h"
#include "cli/framed_command.h"
#include "export/export_run.h"

namespace toa::cli {

int exportarCommand(const std::string& documento, std::ostream& out, std::ostream& err) {
    return framedCommand(documento, out, err, [&] {
        for (const auto& [tabla, filas] : exportar::runExport(documento)) {
            out << tabla << ": " << filas << (filas == 1 ? " fila\n" : " filas\n");
        }
    });
}

}  // namespace toa::cli
