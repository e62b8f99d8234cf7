/*
 * Gives a console program its arguments as UTF-8. On Windows it rebuilds them from the wide
 * command line and sets the console output to UTF-8; elsewhere it returns `argv` unchanged.
 */
#include "platform/command_line.h"

#ifdef _WIN32
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <memory>
#endif

namespace toa {

#ifdef _WIN32

namespace {

std::string utf8FromWide(const wchar_t* wide) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    // The size counts the terminating NUL, so 1 means an empty argument and 0 a failed conversion;
    // both give empty text.
    if (size <= 1) return {};
    std::string utf8(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, -1, utf8.data(), size, nullptr, nullptr);
    utf8.pop_back();  // the terminating NUL
    return utf8;
}

struct LocalFreer {
    void operator()(wchar_t** arguments) const { LocalFree(arguments); }
};

}  // namespace

std::vector<std::string> consoleArguments(int argc, char** argv) {
    SetConsoleOutputCP(CP_UTF8);
    int count = 0;
    const std::unique_ptr<wchar_t*, LocalFreer> wide(CommandLineToArgvW(GetCommandLineW(), &count));
    // If the wide command line cannot be split, the narrow `argv` is used as it is.
    if (!wide) return {argv, argv + argc};
    std::vector<std::string> arguments;
    for (int i = 0; i < count; ++i) arguments.push_back(utf8FromWide(wide.get()[i]));
    return arguments;
}

#else

std::vector<std::string> consoleArguments(int argc, char** argv) {
    return {argv, argv + argc};
}

#endif

}  // namespace toa
