/*
 * Opens a table file for exclusive reading with the platform's own calls, refuses anything but a
 * regular file, records its size at open and reads byte ranges by absolute offset. Every failure
 * becomes a Spanish Error naming the table and path through three helpers that never return; a
 * read that meets end of file before all requested bytes reports the file as shortened.
 */
#include "tables/table_files.h"

#include <cerrno>
#include <cstddef>

#include "platform/error.h"
#include "platform/system_message.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace toa::tables {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void inUse(std::string_view tableName, const fs::path& path) {
    throw Error("La tabla " + std::string(tableName) + " está en uso por otro programa (" +
                path.string() + ")");
}

[[noreturn]] void notRegular(std::string_view tableName, const fs::path& path) {
    throw Error("La tabla " + std::string(tableName) + " (" + path.string() +
                ") no es un archivo normal");
}

// What a read meets when another program, heedless of the hold, cuts the file short meanwhile.
constexpr const char* kShortened = "el archivo se ha acortado mientras se leía";

// `what` is the verb of the message: "abrir", "leer" or "reservar".
[[noreturn]] void failed(std::string_view what, std::string_view tableName, const fs::path& path,
                         const std::string& reason) {
    throw Error("No se puede " + std::string(what) + " la tabla " + std::string(tableName) + " (" +
                path.string() + "): " + reason);
}

}  // namespace

#ifdef _WIN32

HeldFile::HeldFile(const fs::path& path, std::string_view tableName)
    : path_(path), tableName_(tableName) {
    // No sharing but deletion: nobody else opens the table, and the re-create rule may still
    // move it aside, held, to put the new file in its place.
    handle_ = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle_ == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        // A sharing or lock violation means another program holds the file; any other error is
        // reported with the system's text.
        if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION)
            inUse(tableName, path);
        failed("abrir", tableName, path, windowsMessage(error));
    }
    // A pipe or a device of the table's name would make reading wait or never end.
    if (GetFileType(handle_) != FILE_TYPE_DISK) {
        // The handle is closed here by hand because a constructor that throws runs no destructor.
        CloseHandle(handle_);
        notRegular(tableName, path);
    }
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(handle_, &size)) {
        const DWORD error = GetLastError();
        CloseHandle(handle_);
        failed("abrir", tableName, path, windowsMessage(error));
    }
    size_ = static_cast<std::uint64_t>(size.QuadPart);
}

HeldFile::~HeldFile() {
    CloseHandle(handle_);
}

void HeldFile::read(std::uint64_t at, std::span<char> out) const {
    std::size_t done = 0;
    while (done < out.size()) {
        const std::uint64_t from = at + done;
        OVERLAPPED where{};
        where.Offset = static_cast<DWORD>(from & 0xFFFFFFFFu);
        where.OffsetHigh = static_cast<DWORD>(from >> 32);
        // At most 1 GiB per call, as ReadFile takes a DWORD count; a 3 GiB range read in full
        // takes three calls.
        const auto wanted = static_cast<DWORD>(std::min<std::size_t>(out.size() - done, 1u << 30));
        DWORD got = 0;
        // The offset travels in the OVERLAPPED, so each call reads from its own absolute position
        // rather than the handle's current one.
        if (!ReadFile(handle_, out.data() + done, wanted, &got, &where)) {
            const DWORD error = GetLastError();
            // End of file is not reported with the system's text: it falls through as zero bytes
            // and becomes the "shortened" message below.
            if (error != ERROR_HANDLE_EOF) failed("leer", tableName_, path_, windowsMessage(error));
            got = 0;
        }
        if (got == 0) failed("leer", tableName_, path_, kShortened);
        done += got;
    }
}

#else

HeldFile::HeldFile(const fs::path& path, std::string_view tableName)
    : path_(path),
      tableName_(tableName),
      // Without waiting: opening a pipe of the table's name would block until a writer came.
      fd_(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)) {
    if (fd_ < 0) failed("abrir", tableName, path, systemMessage(errno));
    // From here the descriptor is open, so every failure closes it before rethrowing, since a
    // throwing constructor runs no destructor.
    try {
        struct stat info {};
        if (::fstat(fd_, &info) != 0) failed("abrir", tableName, path, systemMessage(errno));
        if (!S_ISREG(info.st_mode)) notRegular(tableName, path);
        size_ = static_cast<std::uint64_t>(info.st_size);
        // O_NONBLOCK served only the open; with the file known to be regular it is cleared so
        // later reads block as usual.
        const int flags = ::fcntl(fd_, F_GETFL);
        if (flags < 0 || ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK) != 0)
            failed("abrir", tableName, path, systemMessage(errno));
        // LOCK_NB makes a lock held elsewhere fail at once with EWOULDBLOCK instead of waiting;
        // that case is "in use", any other failure reports "reservar".
        if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
            if (errno == EWOULDBLOCK) inUse(tableName, path);
            failed("reservar", tableName, path, systemMessage(errno));
        }
    } catch (...) {
        ::close(fd_);
        throw;
    }
}

HeldFile::~HeldFile() {
    ::close(fd_);
}

void HeldFile::read(std::uint64_t at, std::span<char> out) const {
    std::size_t done = 0;
    while (done < out.size()) {
        const ssize_t got =
            ::pread(fd_, out.data() + done, out.size() - done, static_cast<off_t>(at + done));
        // A read interrupted by a signal is retried at the same offset.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) failed("leer", tableName_, path_, systemMessage(errno));
        // pread returns 0 on a regular file only at its end, which here means the file is now
        // shorter than its size at open.
        if (got == 0) failed("leer", tableName_, path_, kShortened);
        done += static_cast<std::size_t>(got);
    }
}

#endif

}  // namespace toa::tables
