#include "platform/help.h"

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "platform/error.h"
#include "platform/paths.h"
#include "platform/system_message.h"
#include "platform/write_signals.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <vector>
#endif

namespace toa {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void failMissingFile(std::string_view helpFile, const fs::path& local) {
    throw Error("No se encuentra el archivo de ayuda " + std::string(helpFile) + " (" +
                local.string() + ")");
}

// The file is there but no viewer showed it.
[[noreturn]] void failShowing(std::string_view helpFile, const std::string& reason) {
    throw Error("No se pudo mostrar la ayuda " + std::string(helpFile) + ": " + reason);
}

#ifdef _WIN32

// HTML Help commands of hhctrl.ocx.
constexpr UINT kDisplayTableOfContents = 0x0001;
constexpr UINT kDisplayContext = 0x000F;
using HtmlHelpFunction = HWND(WINAPI*)(HWND, LPCWSTR, UINT, DWORD_PTR);

// HtmlHelpW of hhctrl.ocx, loaded once; none when the control is missing.
HtmlHelpFunction htmlHelp() {
    static const HMODULE hhctrl = LoadLibraryW(L"hhctrl.ocx");
    if (!hhctrl) return nullptr;
    // GetProcAddress knows no signatures: its result passes through the generic function
    // pointer type on its way to the real one.
    const FARPROC proc = GetProcAddress(hhctrl, "HtmlHelpW");
    return reinterpret_cast<HtmlHelpFunction>(reinterpret_cast<void (*)()>(proc));
}

// No context: the table of contents.
void showHelp(std::string_view helpFile, std::optional<int> context) {
    const fs::path local = userPath(helpFile);
    if (GetFileAttributesW(local.c_str()) == INVALID_FILE_ATTRIBUTES)
        failMissingFile(helpFile, local);
    const HtmlHelpFunction show = htmlHelp();
    if (!show) throw Error("No hay ningún visor de ayuda instalado (HTML Help)");
    if (!show(nullptr, local.c_str(), context ? kDisplayContext : kDisplayTableOfContents,
              context ? static_cast<DWORD_PTR>(*context) : 0))
        failShowing(helpFile, "el visor de HTML Help no pudo abrirla");
}

#else

// The viewer to run: TOA_HELP_VIEWER names one that takes xchm's arguments; otherwise xchm, which
// can open a topic, then the desktop's opener, which can only open the file.
struct Viewer {
    std::string program;
    bool opensContext;
};

std::optional<std::string> findProgram(const std::string& name) {
    const auto runnable = [](const std::string& candidate) {
        std::error_code error;
        return fs::is_regular_file(candidate, error) && ::access(candidate.c_str(), X_OK) == 0;
    };
    if (name.find('/') != std::string::npos) {
        if (runnable(name)) return name;
        return std::nullopt;
    }
    const char* searchPath = std::getenv("PATH");
    const std::string_view folders = searchPath ? searchPath : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= folders.size()) {
        std::size_t end = folders.find(':', start);
        if (end == std::string_view::npos) end = folders.size();
        const std::string folder(end > start ? folders.substr(start, end - start) : ".");
        if (const std::string candidate = folder + "/" + name; runnable(candidate))
            return candidate;
        start = end + 1;
    }
    return std::nullopt;
}

Viewer findViewer() {
    if (const char* chosen = std::getenv("TOA_HELP_VIEWER"); chosen && *chosen) {
        if (auto program = findProgram(chosen)) return {*program, true};
        throw Error("No hay ningún visor de ayuda instalado (" + std::string(chosen) + ")");
    }
    if (auto program = findProgram("xchm")) return {*program, true};
    if (auto program = findProgram("xdg-open")) return {*program, false};
    throw Error("No hay ningún visor de ayuda instalado (xchm)");
}

// How long a viewer that has started is watched: one that gives up on the file (the desktop's
// opener with no program for ".chm" ends at once with a failure code) is reported; one still
// running by then is taken to be showing the help.
constexpr long kWatchMilliseconds = 1000;
constexpr long kWatchStepMilliseconds = 20;

// What the starter tells the program through its pipe: nothing when the viewer is showing.
struct StartReport {
    enum Kind : int { notStarted, exited, killed } kind;
    int value;  // errno, exit code or signal
};

[[noreturn]] void failStarting(const std::string& program, int failure) {
    throw Error("No se pudo iniciar el visor de ayuda " + program + ": " + systemMessage(failure));
}

// Runs in the starter child: only async-signal-safe calls.
void report(int channel, StartReport::Kind kind, int value) {
    const StartReport message{kind, value};
    (void)!::write(channel, &message, sizeof message);
}

// Watches the viewer for a while and reports an early failure.
void watch(pid_t viewer, int channel) {
    const timespec step{0, kWatchStepMilliseconds * 1000 * 1000};
    for (long waited = 0; waited < kWatchMilliseconds; waited += kWatchStepMilliseconds) {
        int status = 0;
        const pid_t ended = ::waitpid(viewer, &status, WNOHANG);
        if (ended == viewer) {
            if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
                report(channel, StartReport::exited, WEXITSTATUS(status));
            if (WIFSIGNALED(status)) report(channel, StartReport::killed, WTERMSIG(status));
            return;
        }
        if (ended < 0 && errno != EINTR) return;
        ::nanosleep(&step, nullptr);
    }
}

// Starts the viewer and watches it for a moment, without waiting for it to end. The starter
// exits after the watch, so init adopts a viewer still running and no zombie is left behind; a
// pipe closed by exec tells whether the start succeeded, and the starter says whether the viewer
// failed meanwhile.
void startDetached(const std::vector<std::string>& arguments, std::string_view helpFile) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    int channel[2];
    if (::pipe2(channel, O_CLOEXEC) != 0) failStarting(arguments[0], errno);
    const pid_t starter = ::fork();
    if (starter < 0) {
        const int failure = errno;
        ::close(channel[0]);
        ::close(channel[1]);
        failStarting(arguments[0], failure);
    }
    if (starter == 0) {
        // Only async-signal-safe calls from here on.
        const pid_t viewer = ::fork();
        if (viewer < 0) report(channel[1], StartReport::notStarted, errno);
        if (viewer > 0) watch(viewer, channel[1]);
        if (viewer != 0) ::_exit(0);
        ::setsid();
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        // This program ignores the write signals; the viewer gets them as any program does.
        defaultWriteSignals();
        ::execv(argv[0], argv.data());
        report(channel[1], StartReport::notStarted, errno);
        ::_exit(127);
    }
    ::close(channel[1]);
    while (::waitpid(starter, nullptr, 0) < 0 && errno == EINTR) {
    }
    StartReport got{};
    ssize_t size = 0;
    while ((size = ::read(channel[0], &got, sizeof got)) < 0 && errno == EINTR) {
    }
    ::close(channel[0]);
    if (size != sizeof got) return;
    switch (got.kind) {
        case StartReport::notStarted:
            failStarting(arguments[0], got.value);
        case StartReport::exited:
            failShowing(helpFile, "el visor " + arguments[0] + " terminó con el código " +
                                      std::to_string(got.value));
        case StartReport::killed:
            failShowing(helpFile, "el visor " + arguments[0] + " terminó por la señal " +
                                      std::to_string(got.value));
    }
}

// No context: the table of contents.
void showHelp(std::string_view helpFile, std::optional<int> context) {
    const fs::path local = userPath(helpFile);
    std::error_code error;
    if (!fs::is_regular_file(local, error)) failMissingFile(helpFile, local);
    const Viewer viewer = findViewer();
    std::vector<std::string> arguments{viewer.program};
    if (context && viewer.opensContext) {
        arguments.push_back("-c");
        arguments.push_back(std::to_string(*context));
    }
    arguments.push_back(local.string());
    startDetached(arguments, helpFile);
}

#endif

}  // namespace

void showHelpContents(std::string_view helpFile) {
    showHelp(helpFile, std::nullopt);
}

void showHelpContext(std::string_view helpFile, int context) {
    showHelp(helpFile, context);
}

}  // namespace toa
