#pragma once
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/file_steps.h"

namespace toa {

// Several files of one folder replaced as one: afterwards the folder holds every old file or every
// new one, whether the run succeeds, fails at any step or is killed at any instant.
//
// As a rollback journal: the new files are written beside their targets and flushed; then the
// journal, which names every target and whether it existed, is written and flushed; each old file
// is moved aside and its new one moved in; removing the journal is the commit. A failure before
// that moves every old file back. A run killed before it leaves the journal, and the next run
// finishes the undoing (recoverReplacement) before it reads or writes any file of the folder.
//
// The caller holds the folder for the run (FolderLock), so no other run meets these files.
class JournaledReplacement {
  public:
    explicit JournaledReplacement(std::filesystem::path folder,
                                  FileSteps& steps = FileSteps::system());
    // What was staged and not committed is removed.
    ~JournaledReplacement();
    JournaledReplacement(const JournaledReplacement&) = delete;
    JournaledReplacement& operator=(const JournaledReplacement&) = delete;

    // The new content of `target`, a file of the folder. A target that exists and is not a
    // regular file is refused here, before anything is replaced.
    void stage(const std::filesystem::path& target,
               const std::function<void(std::ostream&)>& write);
    // Every staged file replaces its target, or none does: a failure raises its Error with every
    // old file back in place (or, when even that failed, the journal left for the next run).
    void commit();

    struct Entry {
        std::string name;  // the target's file name in the folder
        bool existed = false;
    };

  private:
    std::filesystem::path folder_;
    FileSteps& steps_;
    std::vector<Entry> entries_;
};

// The journal a killed run left in `folder` played back: every old file in place again, every
// new one gone. Also removes what a killed run left outside a journal. Repeating it is harmless;
// an Error when the journal is damaged or a step fails.
void recoverReplacement(const std::filesystem::path& folder,
                        FileSteps& steps = FileSteps::system());

// The journal's name in the folder, for the tests of its recovery.
inline constexpr const char* kJournalName = "TRANSORB.JNL";

}  // namespace toa
