/*
 * Drives the window's events without depending on a window system. Creation tries the host link
 * from the command line, the first show starts the run the command line names, buttons and F1
 * start runs or help, and closing writes the result file. Runs go through exportFrame and
 * importFrame on the shared WindowState. afterRun asks closesWindow and, when it agrees, closes
 * through FormFace. Help failures become error boxes instead of leaving the handler.
 */
#include "app/form_handlers.h"

#include <exception>
#include <utility>

#include "app/application.h"
#include "app/result_file.h"
#include "platform/error.h"
#include "platform/help.h"

namespace toa::app {

FormHandlers::FormHandlers(CommandLine commandLine, Dialogs& dialogs, FormFace& face,
                           RunBodies bodies, std::filesystem::path resultFile)
    : commandLine_(std::move(commandLine)),
      dialogs_(dialogs),
      face_(face),
      bodies_(std::move(bodies)),
      resultFile_(std::move(resultFile)) {}

void FormHandlers::FormCreate() {
    // The result code is reset before any run, so a window closed without a run reports 0.
    state_.ResultadoTransformacion = 0;
    if (!commandLine_.namesHost()) return;
    try {
        const std::uint32_t handle = commandLine_.hostHandle();
        face_.embedInHost(handle);
        // ModoHost takes the parameter count, which namesHost made 2, only once hostHandle and
        // embedInHost have not thrown, so a bad handle leaves hostMode() off and the runs behave
        // as in hand mode.
        state_.ModoHost = static_cast<std::int32_t>(commandLine_.count());
    } catch (const std::exception& failure) {
        // The window stays a normal framed one; the named run still starts when it is shown.
        dialogs_.showError(failureMessage(failure));
    }
}

void FormHandlers::FormShow() {
    // Both tests are made, import first; one word cannot match both.
    if (commandLine_.action() == Action::importar) BImportarClick();
    // With no host link action() is none, so a window started by hand runs nothing until a button
    // is pressed.
    if (commandLine_.action() == Action::exportar) BExportarClick();
}

void FormHandlers::command(layout::Command command) {
    switch (command) {
        case layout::Command::exportar:
            BExportarClick();
            break;
        case layout::Command::importar:
            BImportarClick();
            break;
        case layout::Command::salir:
            face_.closeForm();
            break;
        case layout::Command::ayuda:
            Button1Click();
            break;
    }
}

void FormHandlers::BExportarClick() {
    afterRun(exportFrame(state_, dialogs_, bodies_));
}

void FormHandlers::BImportarClick() {
    afterRun(importFrame(state_, dialogs_, bodies_));
}

void FormHandlers::afterRun(FrameEnd end) {
    // closeForm ends in FormClose, so the result file is written with the code the run has just
    // set.
    if (closesWindow(state_, end)) face_.closeForm();
}

void FormHandlers::Button1Click() {
    // The path is stored before the contents are shown, so later reads through helpFile, such as
    // helpTopic's, get it.
    setHelpFile(kHelpFile);
    try {
        showHelpContents(helpFile());
    } catch (const std::exception& failure) {
        dialogs_.showError(failureMessage(failure));
    }
}

void FormHandlers::helpTopic() {
    try {
        showHelpContext(helpFile(), kHelpContext);
    } catch (const std::exception& failure) {
        dialogs_.showError(failureMessage(failure));
    }
}

void FormHandlers::FormClose() {
    writeResultFile(state_, resultFile_, dialogs_);
}

}  // namespace toa::app
