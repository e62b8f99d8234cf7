// What the test support needs of the operating system, on Windows.
#include <windows.h>

#include <condition_variable>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "tests/support/archivos.h"
#include "tests/support/environment.h"
#include "tests/support/process.h"
#include "tests/support/scratch.h"

namespace toa::prueba {

namespace fs = std::filesystem;

namespace {

// Converts UTF-8 to UTF-16 in two calls: the first, given no buffer, returns how many wide
// characters are needed, and the second fills a string of that size. Empty input returns at once.
std::wstring wide(std::string_view utf8) {
    if (utf8.empty()) return {};
    const int size =
        ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring text(static_cast<std::size_t>(size), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text.data(),
                          size);
    return text;
}

// One argument of a command line, quoted so that the program's start-up gives it back as it is.
std::wstring quoted(const std::wstring& argument) {
    // An argument free of space, tab and quote goes as it is; an empty one is quoted, or it would
    // vanish from the command line.
    if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos)
        return argument;
    std::wstring text = L"\"";
    std::size_t backslashes = 0;
    // Backslashes are only counted until the next character decides how they are written: in a\"b
    // the one backslash becomes three before the escaped quote, giving "a\\\"b".
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes before a quote are doubled, and the quote escaped.
        text.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        text.push_back(c);
    }
    // Trailing backslashes are doubled so the last one does not escape the closing quote.
    text.append(2 * backslashes, L'\\');
    text.push_back(L'"');
    return text;
}

// What a program wrote in text mode, each line ended by CR LF on Windows, with the lines ended as
// elsewhere.
std::string lines(std::string text) {
    // Compacts in place, with kept trailing at; a CR is dropped only when an LF follows it, so a
    // lone CR stays.
    std::size_t kept = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') continue;
        text[kept++] = text[at];
    }
    text.resize(kept);
    return text;
}

// A file the child writes its output to.
HANDLE outputFile(const fs::path& file) {
    // Inheritable, since CreateProcessW below is told to pass inheritable handles on to the child.
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    const HANDLE handle = ::CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherited,
                                        CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        throw std::runtime_error("no se puede crear " + file.string());
    return handle;
}

}  // namespace

void setEnvironmentVariable(const std::string& name, const std::optional<std::string>& value) {
    // An empty value removes the variable: Windows has no variable set to nothing.
    ::_putenv_s(name.c_str(), value ? value->c_str() : "");
}

ProgramOutput runProgram(const fs::path& program, const std::vector<std::string>& arguments) {
    // Output and error go to files that are read after the child ends, so nothing has to be
    // drained while it runs.
    const TemporaryFolder outputs("salida");
    const fs::path out = outputs.path() / "out";
    const fs::path err = outputs.path() / "err";
    std::wstring commandLine = quoted(program.wstring());
    for (const std::string& argument : arguments) commandLine += L" " + quoted(wide(argument));
    STARTUPINFOW start{};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    start.hStdOutput = outputFile(out);
    start.hStdError = outputFile(err);
    PROCESS_INFORMATION child{};
    const bool started = ::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr,
                                          TRUE, 0, nullptr, nullptr, &start, &child);
    ::CloseHandle(start.hStdOutput);
    ::CloseHandle(start.hStdError);
    if (!started) throw std::runtime_error("no se pudo ejecutar " + program.string());
    ::WaitForSingleObject(child.hProcess, INFINITE);
    DWORD code = 0;
    ProgramOutput output;
    if (::GetExitCodeProcess(child.hProcess, &code)) output.code = static_cast<int>(code);
    ::CloseHandle(child.hThread);
    ::CloseHandle(child.hProcess);
    output.out = lines(leerArchivo(out));
    output.err = lines(leerArchivo(err));
    return output;
}

// Shared by the test thread and the thread running take. mutex guards the flags and changed wakes
// whichever side waits: holding once hold is reached, ended once take is over, released once the
// destructor lets hold return.
struct HeldChild::Held {
    std::mutex mutex;
    std::condition_variable changed;
    bool holding = false;
    bool ended = false;
    bool released = false;
    std::thread thread;
};

HeldChild::HeldChild(const std::function<void(const std::function<void()>& hold)>& take)
    : held_(std::make_unique<Held>()) {
    Held& held = *held_;
    held.thread = std::thread([&held, take] {
        try {
            // hold marks holding, wakes the constructor and blocks until released is set.
            take([&held] {
                std::unique_lock lock(held.mutex);
                held.holding = true;
                held.changed.notify_all();
                held.changed.wait(lock, [&held] { return held.released; });
            });
        } catch (...) {
        }
        // An exception from take is dropped and ended is set anyway, so the constructor wakes even
        // when hold was never reached.
        const std::lock_guard lock(held.mutex);
        held.ended = true;
        held.changed.notify_all();
    });
    std::unique_lock lock(held.mutex);
    held.changed.wait(lock, [&held] { return held.holding || held.ended; });
    // The thread is joined before throwing, because destroying a joinable std::thread calls
    // std::terminate.
    if (!held.holding) {
        lock.unlock();
        held.thread.join();
        throw std::runtime_error("el proceso hijo terminó antes de tener lo que debía");
    }
}

// Release comes before join: the thread may be blocked in hold and would otherwise never end.
HeldChild::~HeldChild() {
    {
        const std::lock_guard lock(held_->mutex);
        held_->released = true;
        held_->changed.notify_all();
    }
    held_->thread.join();
}

}  // namespace toa::prueba
