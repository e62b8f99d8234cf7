#include "app/win32/win32_dialogs.h"

#include <commdlg.h>

#include <filesystem>

#include "app/application.h"
#include "app/error_box.h"
#include "app/win32/wide_text.h"

namespace toa::app {

namespace {

// The hook that gives the next message box its button "Aceptar", installed for one box.
thread_local HHOOK acceptHook = nullptr;

LRESULT CALLBACK renameOkButton(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_ACTIVATE) {
        const HWND box = reinterpret_cast<HWND>(wParam);
        if (GetDlgItem(box, IDOK) != nullptr) {
            SetDlgItemTextW(box, IDOK, L"Aceptar");
            UnhookWindowsHookEx(acceptHook);
            acceptHook = nullptr;
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

// A dialog of the window: owned by it by hand. Inside the host's window it is owned by none (an
// owner in another program would be disabled with it), comes up in front of the host and holds
// off the window's own buttons while it is open.
class Win32Dialogs::Modal {
  public:
    explicit Modal(const Win32Dialogs& dialogs)
        : form_(dialogs.form_), embedded_(dialogs.embedded_ && dialogs.form_ != nullptr) {
        if (embedded_) EnableWindow(form_, FALSE);
    }
    ~Modal() {
        if (embedded_) EnableWindow(form_, TRUE);
    }
    Modal(const Modal&) = delete;
    Modal& operator=(const Modal&) = delete;

    HWND owner() const { return embedded_ ? nullptr : form_; }

  private:
    HWND form_;
    bool embedded_;
};

std::optional<std::string> Win32Dialogs::chooseDocument() {
    // The file chosen last is offered again, in its own folder; else c:\xtemp\ardel.
    std::wstring name = lastChosen_;
    name.resize(32768, L'\0');
    std::wstring folder;
    if (const std::optional<std::filesystem::path> documents = documentFolder()) {
        folder = documents->wstring();
    }
    static constexpr wchar_t kFilter[] = L"*.xml\0*.xml\0";
    const Modal modal(*this);
    OPENFILENAMEW OpenDialogXML{};
    OpenDialogXML.lStructSize = sizeof OpenDialogXML;
    OpenDialogXML.hwndOwner = modal.owner();
    OpenDialogXML.lpstrFilter = kFilter;
    OpenDialogXML.nFilterIndex = 1;
    OpenDialogXML.lpstrFile = name.data();
    OpenDialogXML.nMaxFile = static_cast<DWORD>(name.size());
    OpenDialogXML.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    OpenDialogXML.lpstrTitle = L"Archivo XML";
    OpenDialogXML.lpstrDefExt = L"xml";
    // No OFN_FILEMUSTEXIST: a typed name that does not exist may be confirmed; the run then
    // says so.
    OpenDialogXML.Flags = OFN_EXPLORER | OFN_ENABLESIZING | OFN_HIDEREADONLY;
    if (!GetOpenFileNameW(&OpenDialogXML)) return std::nullopt;
    lastChosen_ = name.c_str();
    return utf8Text(lastChosen_);
}

// MessageBox cannot name its buttons: a hook renames the one OK button as the box activates,
// so the box is the system's own in every other respect (size, keys, sound) in any language.
void Win32Dialogs::box(std::string_view text, UINT icon) {
    const Modal modal(*this);
    acceptHook = SetWindowsHookExW(WH_CBT, renameOkButton, nullptr, GetCurrentThreadId());
    MessageBoxW(modal.owner(), wideText(text).c_str(), wideText(kTitle).c_str(),
                MB_OK | icon | MB_SETFOREGROUND | (modal.owner() ? MB_APPLMODAL : MB_TASKMODAL));
    if (acceptHook != nullptr) {
        UnhookWindowsHookEx(acceptHook);
        acceptHook = nullptr;
    }
}

void Win32Dialogs::showMessage(std::string_view text) {
    box(text, 0);
}

void Win32Dialogs::showError(std::string_view message) {
    box(errorBoxText(message), MB_ICONERROR);
}

void Win32Dialogs::setWaitCursor(bool wait) {
    SetCursor(LoadCursorW(nullptr, wait ? IDC_WAIT : IDC_ARROW));
}

}  // namespace toa::app
