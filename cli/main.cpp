#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/commands.h"
#include "platform/command_line.h"
#include "platform/run_action.h"
#include "platform/write_signals.h"
#include "toa_version.h"

namespace {

constexpr std::string_view kVersion = TOA_VERSION_TEXT;

void printUsage(std::ostream& out) {
    out << "Uso: transorbeta exportar DOCUMENTO\n"
           "     transorbeta importar DOCUMENTO\n"
           "\n"
           "  exportar  crea las tablas de Tabuleo en C:\\XTEMP a partir del documento XML de "
           "Ardel\n"
           "  importar  escribe el horario de Tabuleo (SOLUC) en un documento de resultado junto "
           "al\n"
           "            documento XML\n"
           "\n"
           "  --help     muestra esta ayuda\n"
           "  --version  muestra la versión\n";
}

}  // namespace

int main(int argc, char** argv) {
    toa::ignoreWriteSignals();
    const std::vector<std::string> arguments = toa::consoleArguments(argc, argv);
    if (arguments.size() == 2) {
        const std::string_view option = arguments[1];
        if (option == "--help" || option == "-h") {
            printUsage(std::cout);
            return 0;
        }
        if (option == "--version") {
            std::cout << kVersion << '\n';
            return 0;
        }
    }
    if (arguments.size() == 3) {
        // The action in any letter case, as the window takes it from the host.
        switch (toa::runActionNamed(arguments[1])) {
            case toa::RunAction::exportar:
                return toa::cli::exportarCommand(arguments[2], std::cout, std::cerr);
            case toa::RunAction::importar:
                return toa::cli::importarCommand(arguments[2], std::cout, std::cerr);
            case toa::RunAction::none:
                break;
        }
    }
    printUsage(std::cerr);
    return 2;
}
