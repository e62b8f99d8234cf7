#pragma once
#include <string>
#include <string_view>

#include "import/hallazgos.h"
#include "import/horario.h"

// The import's check as one HTML page, to read on screen or print on A4: the findings, then one
// weekly grid per teacher, the timetable the administration system will receive as the staff know
// it. Self-contained (its style inline, no script, nothing fetched); UTF-8.
namespace toa::importar {

std::string htmlComprobacion(std::string_view documento, const HallazgosImportacion& hallazgos,
                             const HorarioImportacion& horario);

}  // namespace toa::importar
