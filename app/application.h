#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// What the program sets for the whole application before the window exists, whatever draws it.
namespace toa::app {

// The caption of every box and the task-bar text.
inline constexpr std::string_view kTitle = "TransOrbetaArdel";

// The application's help file, a Windows path on the current drive.
void setHelpFile(std::string_view windowsPath);
const std::string& helpFile();

// The folder OpenDialogXML opens first, c:\xtemp\ardel; none without C:\XTEMP (the dialog then
// opens where the program runs).
std::optional<std::filesystem::path> documentFolder();

}  // namespace toa::app
