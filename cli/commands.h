#pragma once
#include <optional>
#include <ostream>
#include <string>

// The command-line tool's runs: the same export and import as the window, without dialogs.
// Exit codes: 0 done, 1 a missing document or a failed run, 2 a wrong command line.
namespace toa::cli {

int exportarCommand(const std::string& documento, std::ostream& out, std::ostream& err);
int importarCommand(const std::string& documento, std::ostream& out, std::ostream& err);

// How a check reports: the text for a person, or one JSON document; the import's check can
// also write its weekly grids into an HTML file.
struct ComprobarOpciones {
    bool json = false;
    std::optional<std::string> html;
};

// The runs with nothing written: exit 0 when the run would succeed, 1 when it would fail.
int comprobarExportacionCommand(const std::string& documento, const ComprobarOpciones& opciones,
                                std::ostream& out, std::ostream& err);
int comprobarImportacionCommand(const std::string& documento, const ComprobarOpciones& opciones,
                                std::ostream& out, std::ostream& err);

// A table of C:\XTEMP by name, or a dBase file by path, as text with aligned columns or as CSV.
int volcarCommand(const std::string& tabla, bool csv, std::ostream& out, std::ostream& err);

}  // namespace toa::cli
