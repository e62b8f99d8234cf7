#pragma once
#include <filesystem>

namespace toa {

// Gives `to` the permissions of `from`, and its group where the system lets this user: for a
// file that holds the same data as another, which no one should read who cannot read that one.
// The group is best effort; a mode that cannot be set (or a `from` that cannot be looked at)
// raises an Error naming the file. No effect on Windows, whose new files inherit their folder's
// permissions.
void copyFileMode(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace toa
