#include "platform/atomic_file.h"

#include <cerrno>
#include <random>
#include <string>
#include <system_error>

#include "platform/error.h"
#include "platform/file_mode.h"
#include "platform/file_steps.h"
#include "platform/system_message.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace toa {
namespace {

namespace fs = std::filesystem;

// ".ASIGNOMT.DBF.<tag>.tmp": hidden, and known by its target's name.
std::string temporaryPrefix(const fs::path& target) {
    return std::string(".").append(target.filename().string()).append(".");
}

fs::path temporaryBeside(const fs::path& target) {
    std::random_device seed;
    const auto tag = std::to_string(seed()) + std::to_string(seed());
    // Built from the target's own name, never converted from narrow text: on Windows that
    // conversion would garble a name with letters outside ASCII.
    fs::path name = ".";
    name += target.filename();
    name += "." + tag + ".tmp";
    return target.parent_path() / name;
}

// A run killed while it wrote leaves its temporaries behind; the next one for the same target
// removes them.
void removeStaleTemporaries(const fs::path& target) {
    const std::string prefix = temporaryPrefix(target);
    std::error_code error;
    const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.starts_with(prefix) && name.ends_with(".tmp")) {
            std::error_code ignored;
            fs::remove(it->path(), ignored);
        }
    }
}

[[noreturn]] void fail(const fs::path& target, const std::string& reason) {
    throw Error("No se pudo escribir el archivo " + target.string() + ": " + reason);
}

#ifndef _WIN32
// A file that takes another's mode is written while only its owner may open it, so that no
// reader ever opens it under a wider mode than the one it ends with.
void createForOwner(const fs::path& temporary, const fs::path& target) {
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) fail(target, systemMessage(errno));
    ::close(fd);
}
#endif

void moveOver(const fs::path& from, const fs::path& to) {
#ifdef _WIN32
    if (!MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        fail(to, windowsMessage(GetLastError()));
#else
    if (std::rename(from.c_str(), to.c_str()) != 0) fail(to, systemMessage(errno));
    // The rename itself lives in the folder.
    FileSteps::system().syncFolder(to.parent_path());
#endif
}

}  // namespace

AtomicReplacement::~AtomicReplacement() {
    for (const auto& [temporary, target] : staged_) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
    }
}

void AtomicReplacement::stage(const fs::path& target,
                              const std::function<void(std::ostream&)>& write,
                              const fs::path& modeFrom) {
    removeStaleTemporaries(target);
    const fs::path temporary = temporaryBeside(target);
#ifndef _WIN32
    if (!modeFrom.empty()) createForOwner(temporary, target);
#endif
    try {
        FileSteps::system().writeDurably(temporary, target, write);
        if (!modeFrom.empty()) copyFileMode(modeFrom, temporary);
    } catch (...) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        throw;
    }
    staged_.emplace_back(temporary, target);
}

void AtomicReplacement::commit() {
    while (!staged_.empty()) {
        const auto& [temporary, target] = staged_.front();
        moveOver(temporary, target);
        staged_.erase(staged_.begin());
    }
}

void writeFileAtomically(const fs::path& target, const std::function<void(std::ostream&)>& write,
                         const fs::path& modeFrom) {
    AtomicReplacement replacement;
    replacement.stage(target, write, modeFrom);
    replacement.commit();
}

}  // namespace toa
