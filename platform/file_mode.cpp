#include "platform/file_mode.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace toa {

void copyFileMode([[maybe_unused]] const std::filesystem::path& from,
                  [[maybe_unused]] const std::filesystem::path& to) {
#ifndef _WIN32
    struct stat info {};
    if (::stat(from.c_str(), &info) != 0) return;
    // The group first: changing it may clear the set-group bit that the mode then puts back.
    if (::chown(to.c_str(), static_cast<uid_t>(-1), info.st_gid) != 0) {
        // Not a member of that group: the file keeps the user's own group.
    }
    ::chmod(to.c_str(), info.st_mode & 07777);
#endif
}

}  // namespace toa
