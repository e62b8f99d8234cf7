#pragma once
#include <filesystem>
#include <string_view>

namespace toa {

// A folder held by one run of this program from start to end, so that two runs (the host's and a
// person's, say) never interleave their files there. Off Windows a lock on the folder itself,
// which leaves nothing behind; on Windows a hidden file of the folder opened for exclusive use,
// gone when the run ends however it ends.
class FolderLock {
  public:
    // `shownName` names the folder in messages ("C:\XTEMP"). Another holder raises "La carpeta
    // C:\XTEMP está en uso por otra exportación o importación" at once.
    FolderLock(const std::filesystem::path& folder, std::string_view shownName);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

  private:
#ifdef _WIN32
    void* handle_;
#else
    int fd_;
#endif
};

}  // namespace toa
