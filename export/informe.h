#pragma once
#include <string>
#include <string_view>

#include "export/comprobacion.h"
#include "export/export_run.h"
#include "export/hallazgos.h"

// The export's reports, in Spanish for a person and in JSON for a program; UTF-8. The check on
// the command line and the run log tell the same findings in the same words.
namespace toa::exportar {

// Every finding, section by section.
std::string textoHallazgos(const HallazgosExportacion& hallazgos);

// The check of `documento`: the tables now and after, the findings, whether it would succeed.
std::string textoComprobacion(std::string_view documento, const ComprobacionExportacion& c);
std::string jsonComprobacion(std::string_view documento, const ComprobacionExportacion& c);

// A real run: the tables written, or the failure (`resumen` none), and the findings.
std::string textoEjecucion(std::string_view documento, const ExportSummary* resumen,
                           std::string_view fallo, const HallazgosExportacion& hallazgos);

}  // namespace toa::exportar
