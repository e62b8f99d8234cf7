// A stand-in for the timetabling program: a window of its own that starts TransOrbetaArdel.exe
// with an action and the window's handle in hexadecimal, as Tabuleo does, and watches the
// window tree until the program ends. Wine draws no child window of another process, so what
// it reports is the tree: whether the program's window became a borderless child of this one,
// and the text and buttons of every box the program showed.
// Usage: anfitrion PROGRAM ACTION. Prints what it saw; exit status 0 when the window was
// embedded and the program ended, 1 otherwise.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <set>
#include <string>

namespace {

std::string utf8(const std::wstring& wide) {
    if (wide.empty()) return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), static_cast<int>(wide.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), static_cast<int>(wide.size()), text.data(), size,
                        nullptr, nullptr);
    return text;
}

std::wstring textOf(HWND window) {
    wchar_t text[512] = L"";
    GetWindowTextW(window, text, 512);
    return text;
}

std::wstring classOf(HWND window) {
    wchar_t name[64] = L"";
    GetClassNameW(window, name, 64);
    return name;
}

struct Watch {
    HWND host = nullptr;
    DWORD program = 0;
    bool embedded = false;
    std::set<std::string> seen;  // what was reported, each once
};

void report(Watch& watch, const std::string& line) {
    if (watch.seen.insert(line).second) {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    }
}

// The program's window inside the host: its parent, its styles, its owner process.
void checkChild(Watch& watch) {
    const HWND form = FindWindowExW(watch.host, nullptr, L"TMForm", nullptr);
    if (form == nullptr) return;
    DWORD owner = 0;
    GetWindowThreadProcessId(form, &owner);
    const LONG style = GetWindowLongW(form, GWL_STYLE);
    const LONG exStyle = GetWindowLongW(form, GWL_EXSTYLE);
    const bool child = GetParent(form) == watch.host && IsChild(watch.host, form) &&
                       owner == watch.program && (style & WS_CHILD) != 0;
    const bool borderless = (style & (WS_CAPTION | WS_THICKFRAME | WS_POPUP)) == 0 &&
                            (exStyle & WS_EX_DLGMODALFRAME) == 0;
    if (child && borderless) {
        watch.embedded = true;
        report(watch, "hija sin marco del anfitrión");
    } else {
        report(watch, "ventana con estilo " + std::to_string(style) + " fuera de lugar");
    }
}

struct BoxFace {
    std::wstring texts;
    std::wstring buttons;
};

BOOL CALLBACK collectControl(HWND control, LPARAM found) {
    const std::wstring kind = classOf(control);
    const std::wstring text = textOf(control);
    auto& face = *reinterpret_cast<BoxFace*>(found);
    if (_wcsicmp(kind.c_str(), L"Static") == 0 && !text.empty()) face.texts += L"«" + text + L"»";
    if (_wcsicmp(kind.c_str(), L"Button") == 0 && IsWindowVisible(control))
        face.buttons += L"«" + text + L"»";
    return TRUE;
}

// The program's boxes: top-level dialogs of its process captioned "TransOrbetaArdel".
BOOL CALLBACK checkBox(HWND window, LPARAM data) {
    auto& watch = *reinterpret_cast<Watch*>(data);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != watch.program || !IsWindowVisible(window) || classOf(window) != L"#32770" ||
        textOf(window) != L"TransOrbetaArdel")
        return TRUE;
    BoxFace face;
    EnumChildWindows(window, collectControl, reinterpret_cast<LPARAM>(&face));
    if (face.buttons.empty()) return TRUE;  // not laid out yet
    report(watch, utf8(L"cuadro " + face.texts + L" con botones " + face.buttons));
    return TRUE;
}

}  // namespace

int wmain(int argc, wchar_t* argv[]) {
    if (argc != 3) {
        std::fprintf(stderr, "Uso: anfitrion PROGRAMA ACCION\n");
        return 2;
    }
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = instance;
    windowClass.hbrBackground = CreateSolidBrush(RGB(0x5b, 0x6f, 0x82));
    windowClass.lpszClassName = L"Tabuleo";
    RegisterClassW(&windowClass);
    Watch watch;
    watch.host = CreateWindowExW(0, L"Tabuleo", L"Tabuleo (anfitrión de prueba)",
                                 WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0, 1000, 640, nullptr,
                                 nullptr, instance, nullptr);
    ShowWindow(watch.host, SW_SHOW);

    wchar_t handle[16];
    std::swprintf(handle, 16, L"%lX",
                  static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(watch.host)));
    std::wstring command = L"\"" + std::wstring(argv[1]) + L"\" " + argv[2] + L" " + handle;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(argv[1], command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &started)) {
        std::fprintf(stderr, "No se pudo iniciar el programa (%lu)\n", GetLastError());
        return 1;
    }
    watch.program = started.dwProcessId;
    std::printf("anfitrión %ls\n", handle);
    std::fflush(stdout);

    // The host keeps answering its messages while the program runs, as Tabuleo does.
    for (;;) {
        const DWORD woken =
            MsgWaitForMultipleObjects(1, &started.hProcess, FALSE, 100, QS_ALLINPUT);
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
        if (woken == WAIT_OBJECT_0) break;
        checkChild(watch);
        EnumWindows(checkBox, reinterpret_cast<LPARAM>(&watch));
    }
    DWORD status = 0;
    GetExitCodeProcess(started.hProcess, &status);
    std::printf("terminó con %lu\n", status);
    return watch.embedded ? 0 : 1;
}
