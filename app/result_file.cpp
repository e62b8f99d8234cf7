/*
 * Names the host's result file beside the executable and, only in host mode, writes the
 * transformation result into it when the window closes. A write failure becomes an error box
 * instead of an exception.
 */
#include "app/result_file.h"

#include <exception>
#include <string>

#include "platform/error.h"
#include "platform/ini_file.h"

namespace toa::app {

std::filesystem::path resultFilePath(const std::filesystem::path& executableFolder) {
    return executableFolder / "Tabuleo.ini";
}

void writeResultFile(const WindowState& state, const std::filesystem::path& file,
                     Dialogs& dialogs) {
    if (!state.hostMode()) return;
    try {
        writeProfileString(file, "Transformadores", "Transformado",
                           std::to_string(state.ResultadoTransformacion));
    } catch (const std::exception& failure) {
        // The failure is reported and swallowed, so the caller goes on to close the window.
        dialogs.showError(failureMessage(failure));
    }
}

}  // namespace toa::app
