#pragma once
#include <string>
#include <string_view>

#include "import/hallazgos.h"
#include "import/import_run.h"

// The import's reports, in Spanish for a person and in JSON for a program; UTF-8.
namespace toa::importar {

// Every finding, section by section.
std::string textoHallazgos(const HallazgosImportacion& hallazgos);

// The check of `documento`: teachers and sessions, then the findings.
std::string textoComprobacion(std::string_view documento, const HallazgosImportacion& h);
std::string jsonComprobacion(std::string_view documento, const HallazgosImportacion& h);

// A real run: the result written, or the failure (`resumen` none), and the findings.
std::string textoEjecucion(std::string_view documento, const ImportSummary* resumen,
                           std::string_view fallo, const HallazgosImportacion& hallazgos);

}  // namespace toa::importar
