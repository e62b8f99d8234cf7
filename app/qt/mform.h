#pragma once
#include <QWidget>
#include <cstdint>
#include <filesystem>
#include <functional>

#include "app/command_line.h"
#include "app/form_handlers.h"
#include "app/frames.h"
#include "app/qt/host_embedding.h"

class QCloseEvent;
class QShowEvent;

namespace toa::app {

// "Tabuleo.ini" beside the running program.
std::filesystem::path qtResultFilePath();

// What the window works with besides its own controls; the tests give their own.
struct Surroundings {
    Dialogs& dialogs;
    RunBodies bodies = RunBodies::real();
    std::function<bool(QWidget& form, std::uint32_t handle)> embed = embedInHost;
    std::filesystem::path resultFile = qtResultFilePath();
};

// The program's one window, drawn by Qt: two directions, each with its run, and help.
class TMForm : public QWidget, private FormFace {
    Q_OBJECT

  public:
    // Builds the controls, then FormCreate.
    TMForm(CommandLine commandLine, Surroundings surroundings);

    const WindowState& state() const { return handlers_.state(); }

  signals:
    // The window has closed: the program ends, also when the window lives inside a host window
    // (which would otherwise keep the event loop alive).
    void closed();

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    bool embedInHost(std::uint32_t handle) override;
    void closeForm() override;
    void buildFace();

    std::function<bool(QWidget& form, std::uint32_t handle)> embed_;
    FormHandlers handlers_;
    bool shown_ = false;
};

}  // namespace toa::app
