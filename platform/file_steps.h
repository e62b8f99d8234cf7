#pragma once
#include <filesystem>
#include <functional>
#include <ostream>

namespace toa {

// The file-system steps a replacement takes, one call each, so that a test can make any one of
// them fail, or stop the run there for good as a kill or a power cut would. Every failure raises
// an Error naming the file, with the system's reason in Spanish.
class FileSteps {
  public:
    virtual ~FileSteps() = default;

    // The file created or truncated, written whole by `write` and flushed to disk; `shownAs`
    // names it in messages (the file it will become).
    virtual void writeDurably(const std::filesystem::path& path,
                              const std::filesystem::path& shownAs,
                              const std::function<void(std::ostream&)>& write) = 0;
    // `from` takes the name `to`, replacing a file of that name; `to` names the target in
    // messages.
    virtual void rename(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
    // Removed when it exists.
    virtual void remove(const std::filesystem::path& path) = 0;
    // The folder's entries, as the renames and removals left them, on disk. Best effort: a
    // folder that cannot be flushed is no reason to fail a run that has done its work.
    virtual void syncFolder(const std::filesystem::path& folder) = 0;

    // The steps on this system's disks.
    static FileSteps& system();
};

}  // namespace toa
