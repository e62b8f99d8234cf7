// The files of one replacement change together or not at all: every step of the commit and of the
// recovery is failed, or stopped for good as a kill stops it, and the folder must then hold the
// whole old set or the whole new set.
#include "platform/journaled_replacement.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/error.h"
#include "platform/folder_lock.h"
#include "tests/support/scratch.h"

namespace toa {
namespace {

namespace fs = std::filesystem;
using Files = std::map<std::string, std::string>;

// A kill: not an error any code of the run could catch and act on.
struct Killed {};

enum class Fault { failOnce, failFromThere, kill };

// The system's steps, but step number `at` (counted from 1) fails or kills the run.
class FaultySteps final : public FileSteps {
  public:
    FaultySteps(std::size_t at, Fault fault) : at_(at), fault_(fault) {}

    void writeDurably(const fs::path& path, const fs::path& shownAs,
                      const std::function<void(std::ostream&)>& write) override {
        step();
        FileSteps::system().writeDurably(path, shownAs, write);
    }
    void rename(const fs::path& from, const fs::path& to) override {
        step();
        FileSteps::system().rename(from, to);
    }
    void remove(const fs::path& path) override {
        step();
        FileSteps::system().remove(path);
    }
    // Flushing a folder never fails a run, but a kill may come there.
    void syncFolder(const fs::path& folder) override {
        try {
            step();
        } catch (const Error&) {
            return;
        }
        FileSteps::system().syncFolder(folder);
    }
    std::size_t taken() const { return taken_; }

  private:
    void step() {
        ++taken_;
        if (killed_) throw Killed{};
        if (taken_ == at_ || (fault_ == Fault::failFromThere && taken_ > at_ && at_ != 0)) {
            if (fault_ == Fault::kill) {
                killed_ = true;
                throw Killed{};
            }
            throw Error("fallo simulado en el paso " + std::to_string(taken_));
        }
    }

    std::size_t at_;
    Fault fault_;
    std::size_t taken_ = 0;
    bool killed_ = false;
};

class JournaledReplacementTest : public prueba::ScratchFolder {
  protected:
    // Two tables that exist and one that the run creates.
    const Files old_{{"ASIGNOMT.DBF", "viejo 1"}, {"PROFT.DBF", "viejo 2"}};
    const Files new_{
        {"ASIGNOMT.DBF", "nuevo 1"}, {"PROFT.DBF", "nuevo 2"}, {"AULAT.DBF", "nuevo 3"}};

    void putOld() {
        fs::remove_all(root_);
        fs::create_directories(root_);
        for (const auto& [name, bytes] : old_) write(root_ / name, bytes);
    }
    Files folder() const {
        Files files;
        for (const auto& entry : fs::directory_iterator(root_)) {
            files[entry.path().filename().string()] = read(entry.path());
        }
        return files;
    }
    void replace(FileSteps& steps) {
        JournaledReplacement replacement(root_, steps);
        for (const auto& [name, bytes] : new_) {
            replacement.stage(root_ / name, [&](std::ostream& out) { out << bytes; });
        }
        replacement.commit();
    }
    // Old or new, nothing else beside them, whatever the case.
    void expectOldOrNew(const std::string& what) {
        const Files now = folder();
        EXPECT_TRUE(now == old_ || now == new_) << what << ": " << describe(now);
    }
    static std::string describe(const Files& files) {
        std::string text;
        for (const auto& [name, bytes] : files) text += name + "=" + bytes + " ";
        return text;
    }
};

TEST_F(JournaledReplacementTest, ReplacesEveryFileAndLeavesNothingElse) {
    putOld();
    FaultySteps none(0, Fault::failOnce);
    replace(none);
    EXPECT_EQ(folder(), new_);
    ASSERT_GT(none.taken(), 10u);
}

TEST_F(JournaledReplacementTest, AFailureAtAnyStepLeavesTheOldSetOrTheNewOne) {
    putOld();
    FaultySteps clean(0, Fault::failOnce);
    replace(clean);
    const std::size_t steps = clean.taken();
    for (const Fault fault : {Fault::failOnce, Fault::failFromThere}) {
        for (std::size_t at = 1; at <= steps; ++at) {
            const std::string what =
                (fault == Fault::failOnce ? "falla una vez en " : "falla desde ") +
                std::to_string(at);
            putOld();
            FaultySteps faulty(at, fault);
            bool failed = false;
            try {
                replace(faulty);
            } catch (const Error&) {
                failed = true;
            }
            // A failure that is reported leaves the old set; one after the commit is not
            // reported and leaves the new set, maybe with an old file the next run removes.
            if (failed && fault == Fault::failOnce) {
                EXPECT_EQ(folder(), old_) << what;
            }
            recoverReplacement(root_);
            EXPECT_EQ(folder(), failed ? old_ : new_) << what;
        }
    }
}

TEST_F(JournaledReplacementTest, AKillAtAnyStepIsUndoneOrKeptByTheNextRun) {
    putOld();
    FaultySteps clean(0, Fault::failOnce);
    replace(clean);
    const std::size_t steps = clean.taken();
    for (std::size_t at = 1; at <= steps; ++at) {
        putOld();
        FaultySteps killer(at, Fault::kill);
        try {
            replace(killer);
        } catch (const Killed&) {
        }
        // The recovery itself is killed at each of its steps before one runs to its end.
        for (std::size_t again = 1;; ++again) {
            FaultySteps killerAgain(again, Fault::kill);
            try {
                recoverReplacement(root_, killerAgain);
                break;
            } catch (const Killed&) {
            }
        }
        expectOldOrNew("matada en " + std::to_string(at));
    }
}

#ifndef _WIN32
TEST_F(JournaledReplacementTest, AReplacedFileKeepsTheModeOfTheOldOne) {
    putOld();
    fs::permissions(root_ / "PROFT.DBF", fs::perms::owner_read | fs::perms::owner_write);
    replace(FileSteps::system());
    EXPECT_EQ(fs::status(root_ / "PROFT.DBF").permissions(),
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(folder(), new_);
}
#endif

TEST_F(JournaledReplacementTest, ATargetThatIsNoRegularFileIsRefusedBeforeAnythingChanges) {
    putOld();
    fs::create_directory(root_ / "AULAT.DBF");
    try {
        replace(FileSteps::system());
        FAIL() << "se reemplazó una carpeta";
    } catch (const Error& error) {
        EXPECT_NE(std::string(error.what()).find("no es un archivo normal"), std::string::npos)
            << error.what();
    }
    fs::remove(root_ / "AULAT.DBF");
    EXPECT_EQ(folder(), old_);
}

TEST_F(JournaledReplacementTest, ADamagedJournalIsReportedAndTouchesNothing) {
    putOld();
    for (const std::string journal :
         {"basura", "TransOrbetaArdel: reemplazo en curso\n1 ../../etc/passwd\nfin\n",
          "TransOrbetaArdel: reemplazo en curso\n1 PROFT.DBF\n"}) {
        write(root_ / kJournalName, journal);
        EXPECT_THROW(recoverReplacement(root_), Error) << journal;
        fs::remove(root_ / kJournalName);
        EXPECT_EQ(folder(), old_);
    }
}

TEST_F(JournaledReplacementTest, TheFolderIsHeldByOneRunAtATime) {
    {
        const FolderLock first(root_, "C:\\XTEMP");
        try {
            const FolderLock second(root_, "C:\\XTEMP");
            FAIL() << "dos ejecuciones a la vez";
        } catch (const Error& error) {
            EXPECT_STREQ(error.what(),
                         "La carpeta C:\\XTEMP está en uso por otra exportación o importación");
        }
    }
    {
        const FolderLock again(root_, "C:\\XTEMP");
#ifndef _WIN32
        // Off Windows the lock is held on the folder itself: no file of it, even meanwhile.
        EXPECT_TRUE(fs::is_empty(root_));
#endif
    }
    // On Windows the lock's file goes with its handle: nothing is left behind.
    EXPECT_TRUE(fs::is_empty(root_));
}

}  // namespace
}  // namespace toa
