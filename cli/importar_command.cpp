#include "cli/commands.h"
#include "cli/framed_command.h"
#include "import/import_run.h"

namespace toa::cli {

int importarCommand(const std::string& documento, std::ostream& out, std::ostream& err) {
    return framedCommand(documento, out, err, [&] {
        const importar::ImportSummary resumen = importar::runImport(documento);
        out << "Documento de resultado: " << resumen.resultado.string() << '\n'
            << "Profesores: " << resumen.profesores << '\n'
            << "Sesiones: " << resumen.sesiones << '\n';
    });
}

}  // namespace toa::cli
