#pragma once
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "exchange/exchange_lists.h"
#include "export/hallazgos.h"
#include "tables/dbase_table.h"

// The export run: the exchange document into the eight tables of the timetabling program.
namespace toa::exportar {

// The eight tables of one run, in the order the steps build them.
struct ExportTables {
    tables::Table ASIGNOMT;
    tables::Table ASIGNOMT2;
    tables::Table PROFT;
    tables::Table AULAT;
    tables::Table CURSOST;
    tables::Table GRUPOST;
    tables::Table ASIGT;
    tables::Table DIASHORAST;
};

// Steps 1 to 8 in memory, in their fixed order. Raises the steps' errors (a minutes or time text
// that is not an integer: "'%s' no es un valor entero válido (lista L, entrada de la línea N,
// elemento E)") before any file is touched.
ExportTables buildExportTables(const exchange::ExportLists& listas);
// The same, telling `hallazgos` what the steps decide; with Errores::seAnotan a data error is
// noted and its entry left out, so that every one of them is found.
ExportTables buildExportTables(const exchange::ExportLists& listas,
                               HallazgosExportacion& hallazgos);

// Writes the eight tables into `folder`: all are written before any replaces its old file, so a
// table in use or a failed write leaves every table as it was; the stale .MDX files are deleted.
void writeExportTables(const std::filesystem::path& folder, const ExportTables& tables);

// Table name and row count, in the order written.
using ExportSummary = std::vector<std::pair<std::string, std::size_t>>;

// The run on the exchange document `archivoXML` (an existing file, as the user named it): its
// lists read (a document that does not parse or is no exchange document raises an Error naming
// the file, and no table is touched), then `onLoaded` is called, then the eight tables are built
// and written into C:\XTEMP (an Error naming the folder when it is missing): each is written
// beside its file as soon as it is complete (the largest a block of rows at a time), and all
// replace their files together once the last is written. A list lives until its last step, a
// table until it is written. A run that fails changes no file. What the steps decide goes to
// `hallazgos` when given; a failed run's data error is its last finding.
ExportSummary runExport(const std::string& archivoXML, const std::function<void()>& onLoaded = {},
                        HallazgosExportacion* hallazgos = nullptr);

}  // namespace toa::exportar
