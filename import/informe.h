#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "import/hallazgos.h"
#include "import/import_run.h"

// The import's reports, in Spanish for a person and in JSON for a program; UTF-8.
namespace toa::importar {

// One kind of finding: its title, the word for none ("ninguna") and one line per finding.
struct SeccionHallazgos {
    std::string titulo;
    std::string ninguno;
    std::vector<std::string> lineas;
};

// Every finding, section by section; and as text.
std::vector<SeccionHallazgos> seccionesHallazgos(const HallazgosImportacion& hallazgos);
std::string textoHallazgos(const HallazgosImportacion& hallazgos);

// The check of `documento`: teachers and sessions, then the findings.
std::string textoComprobacion(std::string_view documento, const HallazgosImportacion& h);
std::string jsonComprobacion(std::string_view documento, const HallazgosImportacion& h);

// A real run: the result written, or the failure (`resumen` none), and the findings.
std::string textoEjecucion(std::string_view documento, const ImportSummary* resumen,
                           std::string_view fallo, const HallazgosImportacion& hallazgos);

}  // namespace toa::importar
