#pragma once
#include <cstdint>
#include <filesystem>

#include "app/command_line.h"
#include "app/frames.h"
#include "app/window_layout.h"

// The event handlers of the window, made once for every window system: what the command line
// means, which button starts what, when the window closes and what the host reads afterwards.
namespace toa::app {

// What the handlers ask of the window that draws them.
class FormFace {
  public:
    virtual ~FormFace() = default;
    // Makes the window a borderless child of the foreign window `handle`, at hostOffsets().
    // False, and the window left as it was, when no window has that handle.
    virtual bool embedInHost(std::uint32_t handle) = 0;
    // Closes the window, which calls FormClose and ends the program.
    virtual void closeForm() = 0;
};

class FormHandlers {
  public:
    FormHandlers(CommandLine commandLine, Dialogs& dialogs, FormFace& face, RunBodies bodies,
                 std::filesystem::path resultFile);

    // Window creation, once its controls exist: the host link.
    void FormCreate();
    // The window is first shown: the run named on the command line.
    void FormShow();
    // A button of the window.
    void command(layout::Command command);
    // F1 in the window: the topic with the window's help context.
    void helpTopic();
    // The window closes: the result file.
    void FormClose();

    const WindowState& state() const { return state_; }

  private:
    void BExportarClick();
    void BImportarClick();
    void Button1Click();
    void afterRun(FrameEnd end);

    CommandLine commandLine_;
    Dialogs& dialogs_;
    FormFace& face_;
    RunBodies bodies_;
    std::filesystem::path resultFile_;
    WindowState state_;
};

}  // namespace toa::app
