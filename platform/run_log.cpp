/*
 * Keeps a text log of each run in a per-user folder. writeRunLog writes the text under a name led
 * by the local date, time and action. keepLast then prunes the folder to the newest 50 .txt files.
 * Any failure is swallowed, and an empty folder path means no log.
 */
#include "platform/run_log.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "platform/paths.h"

namespace toa {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kLogsKept = 50;
constexpr std::string_view kExtension = ".txt";

#ifdef _WIN32
fs::path fromEnvironment(const wchar_t* name) {
    const wchar_t* value = _wgetenv(name);
    return value && *value ? fs::path(value) : fs::path();
}
#else
fs::path fromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? fs::path(value) : fs::path();
}
#endif

// Date and time first, so that names sort as the runs came.
std::string stamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d_%H-%M-%S", &local);
    return text;
}

// Names start with the zero-padded stamp, so name order is run order. With 53 logs, i runs 0 to 2
// and the three oldest go. An unreadable folder throws, which writeRunLog catches.
void keepLast(const fs::path& folder) {
    std::vector<fs::path> logs;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        if (entry.is_regular_file() && entry.path().extension() == kExtension) {
            logs.push_back(entry.path());
        }
    }
    if (logs.size() <= kLogsKept) return;
    std::sort(logs.begin(), logs.end());
    for (std::size_t i = 0; i + kLogsKept < logs.size(); ++i) {
        std::error_code ignored;
        fs::remove(logs[i], ignored);
    }
}

}  // namespace

fs::path runLogFolder() {
#ifdef _WIN32
    const fs::path local = fromEnvironment(L"LOCALAPPDATA");
    return local.empty() ? local : local / "TransOrbetaArdel" / "registro";
#else
    // XDG_STATE_HOME counts only when absolute; otherwise HOME's .local/state is used.
    if (const fs::path state = fromEnvironment("XDG_STATE_HOME"); state.is_absolute()) {
        return state / "transorbeta";
    }
    const fs::path home = fromEnvironment("HOME");
    return home.empty() ? home : home / ".local" / "state" / "transorbeta";
#endif
}

void writeRunLog(std::string_view action, std::string_view text) noexcept {
    try {
        const fs::path folder = runLogFolder();
        if (folder.empty()) return;
        fs::create_directories(folder);
        // Two runs in one second each get their own file.
        const std::string base = stamp() + "_" + std::string(action);
        fs::path file = folder / pathFromUtf8(base + std::string(kExtension));
        // Counting from 2: a second run in the same second gets base_2.txt.
        for (int n = 2; fs::exists(file); ++n) {
            file = folder / pathFromUtf8(base + "_" + std::to_string(n) + std::string(kExtension));
        }
        std::ofstream out(file, std::ios::binary);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        out.close();
        keepLast(folder);
    } catch (...) {
        // The run's outcome stands whether or not its log could be kept.
    }
}

}  // namespace toa
