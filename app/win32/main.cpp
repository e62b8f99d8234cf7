/*
 * Win32 entry point: sets up write signals and the help file, then builds the real dialogs and the
 * main window from the arguments after the program's own name, with Tabuleo.ini beside the
 * executable, and runs the window's loop.
 */
#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/command_line.h"
#include "app/result_file.h"
#include "app/win32/main_form.h"
#include "app/win32/win32_dialogs.h"
#include "platform/command_line.h"
#include "platform/help.h"
#include "platform/write_signals.h"

namespace {

// The folder of the running program, where the host looks for Tabuleo.ini.
std::filesystem::path executableFolder() {
    std::wstring path(32768, L'\0');
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    // Cut to the length actually written, so the trailing nulls do not reach parent_path.
    path.resize(length);
    return std::filesystem::path(path).parent_path();
}

}  // namespace

int main(int argc, char* argv[]) {
    toa::ignoreWriteSignals();
    const std::vector<std::string> arguments = toa::consoleArguments(argc, argv);
    toa::app::setHelpFile(toa::kHelpFile);

    toa::app::Win32Dialogs dialogs;
    // The first argument, the program itself, is skipped; an empty list stays empty instead of
    // starting past its end.
    toa::app::MainForm MForm(
        toa::app::CommandLine({arguments.begin() + (arguments.empty() ? 0 : 1), arguments.end()}),
        dialogs, toa::app::resultFilePath(executableFolder()));
    return MForm.run();
}
