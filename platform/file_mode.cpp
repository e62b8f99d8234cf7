#include "platform/file_mode.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/error.h"
#include "platform/system_message.h"
#endif

namespace toa {

#ifdef _WIN32

void copyFileMode(const std::filesystem::path&, const std::filesystem::path&) {}

#else

void copyFileMode(const std::filesystem::path& from, const std::filesystem::path& to) {
    struct stat source {};
    if (::stat(from.c_str(), &source) != 0)
        throw Error("No se pueden leer los permisos de " + from.string() + ": " +
                    systemMessage(errno));
    // Only a member of the group may give it; otherwise the file keeps this user's group.
    (void)!::chown(to.c_str(), static_cast<uid_t>(-1), source.st_gid);
    if (::chmod(to.c_str(), source.st_mode & 07777) != 0)
        throw Error("No se pueden poner los permisos de " + from.string() + " a " + to.string() +
                    ": " + systemMessage(errno));
}

#endif

}  // namespace toa
