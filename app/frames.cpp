#include "app/frames.h"

#include <exception>
#include <optional>
#include <string_view>

#include "export/export_run.h"
#include "export/informe.h"
#include "import/import_run.h"
#include "import/informe.h"
#include "platform/error.h"
#include "platform/paths.h"
#include "platform/run_log.h"

namespace toa::app {

namespace {

// The wait cursor for the length of a run's body, restored also when the body fails.
class WaitCursor {
  public:
    explicit WaitCursor(Dialogs& dialogs) : dialogs_(dialogs) { dialogs_.setWaitCursor(true); }
    ~WaitCursor() { dialogs_.setWaitCursor(false); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

  private:
    Dialogs& dialogs_;
};

// Steps 1 and 2 of both frames. False when the run ends here.
bool documentFound(WindowState& state, Dialogs& dialogs) {
    if (std::optional<std::string> chosen = dialogs.chooseDocument()) state.ArchivoXML = *chosen;
    if (namesExistingFile(state.ArchivoXML)) return true;
    dialogs.showMessage("No existe archivo");
    if (state.hostMode()) state.ResultadoTransformacion = -1;
    return false;
}

// The frame around a run's body: the document first; a failure ends the run with its message
// and leaves the result code as it was.
FrameEnd framed(WindowState& state, Dialogs& dialogs, const std::function<void()>& body) {
    try {
        if (!documentFound(state, dialogs)) return FrameEnd::missingDocument;
        body();
    } catch (const std::exception& failure) {
        dialogs.showError(failureMessage(failure));
        return FrameEnd::failed;
    }
    state.ResultadoTransformacion = 1;
    dialogs.showMessage("Proceso finalizado");
    return FrameEnd::completed;
}

// The run, then its log, whether it succeeded or failed; the failure goes on to the frame.
template <class Resumen, class Hallazgos, class Run, class Texto>
void logged(std::string_view accion, const std::string& archivoXML, Run run, Texto texto) {
    Hallazgos hallazgos;
    std::optional<Resumen> resumen;
    try {
        resumen = run(hallazgos);
    } catch (const std::exception& failure) {
        writeRunLog(accion, texto(archivoXML, nullptr, failureMessage(failure), hallazgos));
        throw;
    }
    writeRunLog(accion, texto(archivoXML, &*resumen, "", hallazgos));
}

}  // namespace

RunBodies RunBodies::real() {
    return {
        [](const std::string& archivoXML, const std::function<void()>& onLoaded) {
            logged<exportar::ExportSummary, exportar::HallazgosExportacion>(
                "exportar", archivoXML,
                [&](exportar::HallazgosExportacion& h) {
                    return exportar::runExport(archivoXML, onLoaded, &h);
                },
                exportar::textoEjecucion);
        },
        [](const std::string& archivoXML) {
            logged<importar::ImportSummary, importar::HallazgosImportacion>(
                "importar", archivoXML,
                [&](importar::HallazgosImportacion& h) {
                    return importar::runImport(archivoXML, &h);
                },
                importar::textoEjecucion);
        },
    };
}

FrameEnd exportFrame(WindowState& state, Dialogs& dialogs, const RunBodies& bodies) {
    return framed(state, dialogs, [&] {
        std::optional<WaitCursor> wait;
        bodies.exportRun(state.ArchivoXML, [&] { wait.emplace(dialogs); });
    });
}

FrameEnd importFrame(WindowState& state, Dialogs& dialogs, const RunBodies& bodies) {
    return framed(state, dialogs, [&] {
        const WaitCursor wait(dialogs);
        bodies.importRun(state.ArchivoXML);
    });
}

bool closesWindow(const WindowState& state, FrameEnd end) {
    return state.hostMode() && end != FrameEnd::failed;
}

}  // namespace toa::app
