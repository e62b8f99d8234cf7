#pragma once
#include <string_view>

namespace toa {

// The two runs, as the window's host link and the command-line tool name them.
enum class RunAction { none, importar, exportar };

// "importar" or "exportar" in any letter case: only the letters A to Z are lower-cased and
// nothing is trimmed, so "EXPORTAR" and "Exportar" name the export and " exportar" nothing.
RunAction runActionNamed(std::string_view word);

}  // namespace toa
