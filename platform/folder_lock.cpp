/*
 * Reserves a folder for one run at a time and releases it when the lock object is destroyed. On
 * Windows the lock is a hidden lock file opened with no sharing and deleted on close; elsewhere it
 * is a non-blocking exclusive `flock` on the folder's own descriptor. A holder found already in
 * place raises the "in use" Error, and any other failure raises one with the system's reason.
 */
#include "platform/folder_lock.h"

#include <cerrno>
#include <string>

#include "platform/error.h"
#include "platform/system_message.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace toa {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void inUse(std::string_view shownName) {
    throw Error("La carpeta " + std::string(shownName) +
                " está en uso por otra exportación o importación");
}

[[noreturn]] void failed(std::string_view shownName, const fs::path& folder,
                         const std::string& reason) {
    throw Error("No se puede reservar la carpeta " + std::string(shownName) + " (" +
                folder.string() + "): " + reason);
}

}  // namespace

#ifdef _WIN32

// A share mode of 0 makes any second open of the file fail while this handle lives.
FolderLock::FolderLock(const fs::path& folder, std::string_view shownName) {
    // Deleted when the handle closes, also by a killed process; while it is open nobody else may
    // open it, nor create it anew.
    handle_ = CreateFileW((folder / L"TRANSORB.LCK").c_str(), GENERIC_READ | GENERIC_WRITE | DELETE,
                          0, nullptr, OPEN_ALWAYS,
                          FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (handle_ == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        // A file being deleted refuses access until its last handle closes.
        if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
            (error == ERROR_ACCESS_DENIED && fs::exists(folder / L"TRANSORB.LCK")))
            inUse(shownName);
        failed(shownName, folder, windowsMessage(error));
    }
}

FolderLock::~FolderLock() {
    CloseHandle(handle_);
}

#else

FolderLock::FolderLock(const fs::path& folder, std::string_view shownName)
    : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (fd_ < 0) failed(shownName, folder, systemMessage(errno));
    // `LOCK_NB` makes a held lock fail at once instead of waiting for its holder.
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd_);
        // `EWOULDBLOCK` is the one error meaning that another run already holds the folder.
        if (error == EWOULDBLOCK) inUse(shownName);
        failed(shownName, folder, systemMessage(error));
    }
}

FolderLock::~FolderLock() {
    ::close(fd_);
}

#endif

}  // namespace toa
