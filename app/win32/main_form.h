#pragma once
#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <vector>

#include "app/command_line.h"
#include "app/form_handlers.h"
#include "app/win32/win32_dialogs.h"
#include "app/window_layout.h"

// The program's one window, drawn with the Win32 API: two directions, each with its run, and
// help.
namespace toa::app {

class MainForm : private FormFace {
  public:
    // Builds the window and its controls, then FormCreate.
    MainForm(CommandLine commandLine, Win32Dialogs& dialogs, std::filesystem::path resultFile);
    ~MainForm() override;
    MainForm(const MainForm&) = delete;
    MainForm& operator=(const MainForm&) = delete;

    // Shows the window and runs its message loop until it has closed.
    int run();

  private:
    static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    bool embedInHost(std::uint32_t handle) override;
    void closeForm() override;
    void buildFace();
    void paint();
    void drawButton(const DRAWITEMSTRUCT& item);

    Win32Dialogs& dialogs_;
    FormHandlers handlers_;
    HWND window_ = nullptr;
    bool embedded_ = false;
    HFONT formFont_ = nullptr;
    // One font for each label, in the order of layout::labels().
    std::vector<HFONT> labelFonts_;
};

}  // namespace toa::app
