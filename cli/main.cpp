/*
 * Parses the command line and sends it to one of the runs, checks or the table dump: the first
 * argument names the action, the last is always the document or table, and the options go between
 * them. A line that fits no form prints the usage on stderr and exits with 2.
 */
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
    out << "Uso: transorbeta exportar [--comprobar [--json]] DOCUMENTO\n"
           "     transorbeta importar [--comprobar [--json] [--html INFORME.html]] DOCUMENTO\n"
           "     transorbeta volcar [--csv] TABLA\n"
           "\n"
           "  exportar  crea las tablas de Tabuleo en C:\\XTEMP a partir del documento XML de "
           "Ardel\n"
           "  importar  escribe el horario de Tabuleo (SOLUC) en un documento de resultado junto "
           "al\n"
           "            documento XML\n"
           "  volcar    muestra una tabla de C:\\XTEMP (o un archivo dBase) como texto\n"
           "\n"
           "  --comprobar  informa de todo lo que haría la ejecución, sin escribir nada\n"
           "  --json       el informe de --comprobar como documento JSON\n"
           "  --html F     escribe además en F el horario semanal de cada profesor (importar)\n"
           "  --csv        la tabla como CSV\n"
           "  --help     muestra esta ayuda\n"
           "  --version  muestra la versión\n";
}

}  // namespace

int main(int argc, char** argv) {
    // Called before anything is written.
    toa::ignoreWriteSignals();
    const std::vector<std::string> arguments = toa::consoleArguments(argc, argv);
    // A lone --help, -h or --version; anything else with a single argument falls through to the
    // usage and exit code 2.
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
    // With at least an action and a document, the action is read in any letter case for the runs.
    if (arguments.size() >= 3) {
        // The run's action in any letter case, as the window takes it from the host.
        const toa::RunAction run = toa::runActionNamed(arguments[1]);
        const std::string_view action = arguments[1];
        const std::string& last = arguments.back();
        bool comprobar = false;
        bool csv = false;
        toa::cli::ComprobarOpciones opciones;
        bool valid = true;
        // The last argument is never read as an option; --html also needs a value before it:
        // "importar --comprobar --html r.html doc.xml" sets html to r.html and leaves doc.xml as
        // the document.
        for (std::size_t i = 2; i + 1 < arguments.size(); ++i) {
            const std::string_view option = arguments[i];
            if (option == "--comprobar")
                comprobar = true;
            else if (option == "--json")
                opciones.json = true;
            else if (option == "--csv")
                csv = true;
            else if (option == "--html" && i + 2 < arguments.size())
                opciones.html = arguments[++i];
            else
                valid = false;
        }
        // --json only with --comprobar; --html only with --comprobar and the import.
        const bool checkOptions =
            (!opciones.json || comprobar) &&
            (!opciones.html || (comprobar && run == toa::RunAction::importar));
        // --csv belongs to volcar alone, so with it no run or check starts.
        if (valid && checkOptions && !csv) {
            switch (run) {
                case toa::RunAction::exportar:
                    return comprobar ? toa::cli::comprobarExportacionCommand(last, opciones,
                                                                             std::cout, std::cerr)
                                     : toa::cli::exportarCommand(last, std::cout, std::cerr);
                case toa::RunAction::importar:
                    return comprobar ? toa::cli::comprobarImportacionCommand(last, opciones,
                                                                             std::cout, std::cerr)
                                     : toa::cli::importarCommand(last, std::cout, std::cerr);
                // An action that names neither run falls through to the volcar test.
                case toa::RunAction::none:
                    break;
            }
        }
        // volcar is matched in lower case only, and accepts only --csv.
        if (valid && action == "volcar" && !comprobar && !opciones.json && !opciones.html) {
            return toa::cli::volcarCommand(last, csv, std::cout, std::cerr);
        }
    }
    // Any other line: the usage on stderr and exit code 2, as commands.h specifies for a wrong
    // command line.
    printUsage(std::cerr);
    return 2;
}
