/*
 * Carries out the real file-system steps behind `FileSteps`, one shared instance per process. Each
 * failure throws an Error naming the file and the system's reason. `writeDurably` writes through a
 * stream, closes it, then reopens the file only to flush it to disk, so a later rename never
 * exposes data still held in memory.
 */
#include "platform/file_steps.h"

#include <cerrno>
#include <fstream>
#include <string>
#include <system_error>

#include "platform/error.h"
#include "platform/system_message.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#endif

namespace toa {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void fail(std::string_view what, const fs::path& path, const std::string& reason) {
    throw Error("No se pudo " + std::string(what) + " el archivo " + path.string() + ": " + reason);
}

#ifdef _WIN32
std::string lastError() {
    return windowsMessage(GetLastError());
}
#endif

class SystemSteps final : public FileSteps {
  public:
    void writeDurably(const fs::path& path, const fs::path& shownAs,
                      const std::function<void(std::ostream&)>& write) override {
        {
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            if (!out) fail("escribir", shownAs, systemMessage(errno));
            // `errno` is cleared so that a value left from earlier calls is not reported as the
            // cause of this write's failure.
            errno = 0;
            write(out);
            out.flush();
            if (!out) fail("escribir", shownAs, writeFailureMessage(errno));
        }
        // The stream's block has closed the file by now, so the flush reopens it by path.
        flushToDisk(path, shownAs);
    }

    void rename(const fs::path& from, const fs::path& to) override {
#ifdef _WIN32
        if (!MoveFileExW(from.c_str(), to.c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            fail("reemplazar", to, lastError());
#else
        // On POSIX, `rename` replaces an existing `to` in one step.
        if (std::rename(from.c_str(), to.c_str()) != 0)
            fail("reemplazar", to, systemMessage(errno));
#endif
    }

    void remove(const fs::path& path) override {
        std::error_code error;
        fs::remove(path, error);
        if (error) fail("borrar", path, systemMessage(error.value()));
    }

    void syncFolder(const fs::path& folder) override {
#ifndef _WIN32
        // Windows writes a rename through (MOVEFILE_WRITE_THROUGH); elsewhere the folder is
        // flushed.
        const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
        // A folder that cannot be opened is skipped: the flush is best effort.
        if (fd < 0) return;
        ::fsync(fd);
        ::close(fd);
#else
        (void)folder;
#endif
    }

  private:
    // The data must be on disk before a rename makes it the file, or a crash could leave the new
    // name pointing at nothing; a disk that refuses only at this point has refused the write.
    static void flushToDisk(const fs::path& path, const fs::path& shownAs) {
#ifdef _WIN32
        HANDLE handle = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE) fail("escribir", shownAs, lastError());
        const bool flushed = FlushFileBuffers(handle);
        // The reason is read before `CloseHandle`, which could overwrite the last error.
        const std::string reason = flushed ? "" : lastError();
        CloseHandle(handle);
        if (!flushed) fail("escribir", shownAs, reason);
#else
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) fail("escribir", shownAs, systemMessage(errno));
        const int result = ::fsync(fd);
        // `errno` is saved before `close`, which may change it.
        const int error = errno;
        ::close(fd);
        if (result != 0) fail("escribir", shownAs, systemMessage(error));
#endif
    }
};

}  // namespace

FileSteps& FileSteps::system() {
    // A function-local static, built on first use and shared by every caller.
    static SystemSteps steps;
    return steps;
}

}  // namespace toa
