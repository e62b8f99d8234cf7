#pragma once
#include <filesystem>

namespace toa {

// A file that takes the place of another, or that holds the same data, gets its permissions
// (and its group where the system allows): a private table or document stays private. Off
// Windows only; there a new file takes its folder's permissions. Best effort.
void copyFileMode(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace toa
