#pragma once
#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

#include "app/frames.h"

// The file dialog, the boxes and the cursor of the Win32 window.
namespace toa::app {

class Win32Dialogs : public Dialogs {
  public:
    // The window the dialogs belong to, once it exists; `embedded` when it lives inside the
    // host's window.
    void attach(HWND form, bool embedded) {
        form_ = form;
        embedded_ = embedded;
    }

    std::optional<std::string> chooseDocument() override;
    void showMessage(std::string_view text) override;
    void showError(std::string_view message) override;
    void setWaitCursor(bool wait) override;

  private:
    class Modal;
    void box(std::string_view text, UINT icon);

    HWND form_ = nullptr;
    bool embedded_ = false;
    std::wstring lastChosen_;
};

}  // namespace toa::app
