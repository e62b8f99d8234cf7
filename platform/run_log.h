#pragma once
#include <filesystem>
#include <string_view>

// The run log: one plain-text file per run in the user's own folder, the last 50 kept. A log is
// help for the user, never part of the run: one that cannot be written is skipped silently.
namespace toa {

// %LOCALAPPDATA%\TransOrbetaArdel\registro on Windows; elsewhere $XDG_STATE_HOME/transorbeta, or
// ~/.local/state/transorbeta. Empty when the system names no such folder.
std::filesystem::path runLogFolder();

// `text` (UTF-8) as a new file named by the date and time and `action` ("exportar"), then the
// oldest logs beyond the last 50 removed. Never fails.
void writeRunLog(std::string_view action, std::string_view text) noexcept;

}  // namespace toa
