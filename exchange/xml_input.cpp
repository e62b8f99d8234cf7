#include "exchange/xml_input.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "exchange/xml_error.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace toa::xml {
namespace {

[[noreturn]] void cannotOpen(const std::string& name) {
    throw XmlError("No se puede abrir el documento XML " + name);
}

// `kind` says what it is instead: "una carpeta", "una tubería"...
[[noreturn]] void notRegular(const std::string& name, std::string_view kind) {
    throw XmlError("El documento XML " + name + " no es un archivo normal sino " +
                   std::string(kind) + ": solo se leen documentos guardados en un archivo");
}

#ifndef _WIN32
std::string_view kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "una carpeta";
    if (S_ISFIFO(mode)) return "una tubería";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "un dispositivo";
    if (S_ISSOCK(mode)) return "un socket";
    return "un archivo especial";
}
#endif

}  // namespace

Input Input::memory(std::string_view bytes) {
    Input input;
    input.bytes_ = bytes;
    return input;
}

#ifdef _WIN32

Input Input::file(const std::filesystem::path& path, const std::string& name) {
    // A folder or a device is refused without being opened at all.
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) notRegular(name, "una carpeta");
        if ((attributes & FILE_ATTRIBUTE_DEVICE) != 0) notRegular(name, "un dispositivo");
    }
    // Shared as any reader shares it: the administration system may keep it open.
    Input input;
    const HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (handle == INVALID_HANDLE_VALUE) cannotOpen(name);
    input.handle_ = handle;
    // What was opened decides: a pipe or a console named like a file is no file on disk.
    switch (GetFileType(handle)) {
        case FILE_TYPE_DISK:
            return input;
        case FILE_TYPE_PIPE:
            notRegular(name, "una tubería");
        default:
            notRegular(name, "un dispositivo");
    }
}

Input::~Input() {
    if (handle_ != nullptr) CloseHandle(static_cast<HANDLE>(handle_));
}

Input::Input(Input&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)), bytes_(other.bytes_) {}

bool Input::fromFile() const {
    return handle_ != nullptr;
}

int Input::readFile(char* buffer, int length) noexcept {
    DWORD got = 0;
    if (!ReadFile(static_cast<HANDLE>(handle_), buffer, static_cast<DWORD>(length), &got, nullptr))
        return -1;
    return static_cast<int>(got);
}

#else

Input Input::file(const std::filesystem::path& path, const std::string& name) {
    // Anything but a regular file is refused without being opened at all (opening some devices
    // already does something) ...
    struct stat status {};
    if (::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
        notRegular(name, kindOf(status.st_mode));
    }
    // ... and the file opened is checked again, since the name may have changed in between;
    // without O_NONBLOCK, opening a pipe would wait for a writer that may never come.
    Input input;
    input.fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (input.fd_ < 0 || ::fstat(input.fd_, &status) != 0) cannotOpen(name);
    if (!S_ISREG(status.st_mode)) notRegular(name, kindOf(status.st_mode));
    // A regular file is read as always: O_NONBLOCK means nothing to it, but it goes.
    const int flags = ::fcntl(input.fd_, F_GETFL);
    if (flags < 0 || ::fcntl(input.fd_, F_SETFL, flags & ~O_NONBLOCK) != 0) cannotOpen(name);
    return input;
}

Input::~Input() {
    if (fd_ >= 0) ::close(fd_);
}

Input::Input(Input&& other) noexcept : fd_(std::exchange(other.fd_, -1)), bytes_(other.bytes_) {}

bool Input::fromFile() const {
    return fd_ >= 0;
}

int Input::readFile(char* buffer, int length) noexcept {
    while (true) {
        const ssize_t got = ::read(fd_, buffer, static_cast<std::size_t>(length));
        if (got >= 0) return static_cast<int>(got);
        if (errno != EINTR) return -1;
    }
}

#endif

int Input::read(char* buffer, int length) noexcept {
    if (fromFile()) return readFile(buffer, length);
    const auto size = std::min(bytes_.size(), static_cast<std::size_t>(length));
    std::memcpy(buffer, bytes_.data(), size);
    bytes_.remove_prefix(size);
    return static_cast<int>(size);
}

}  // namespace toa::xml
