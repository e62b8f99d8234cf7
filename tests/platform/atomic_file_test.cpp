/*
 * Checks writeFileAtomically and AtomicReplacement in the scratch folder root_. Each write goes
 * through a callback that fills an ostream. Each test then reads the target back and counts the
 * folder's entries, so any temporary left beside the target shows up as an extra entry. Off
 * Windows, it also checks the mode of the result and of the temporary while it is written.
 */
#include "platform/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "platform/error.h"
#include "tests/support/scratch.h"

namespace toa {
namespace {

namespace fs = std::filesystem;

class AtomicFile : public prueba::ScratchFolder {
  protected:
    // Counts only the entries directly in root_. Each test knows how many targets it made, so any
    // surplus is a leftover temporary.
    std::size_t entries() const {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(root_), {}));
    }
};

TEST_F(AtomicFile, CreatesAndReplaces) {
    const auto target = root_ / "T.DBF";
    writeFileAtomically(target, [](std::ostream& out) { out << "old"; });
    writeFileAtomically(target, [](std::ostream& out) { out << "new content"; });
    EXPECT_EQ(read(target), "new content");
    EXPECT_EQ(entries(), 1u);
}

TEST_F(AtomicFile, AFailingWriterLeavesTheOldFileAndNoTemporary) {
    const auto target = root_ / "T.DBF";
    writeFileAtomically(target, [](std::ostream& out) { out << "old"; });
    EXPECT_THROW(writeFileAtomically(target,
                                     [](std::ostream& out) {
                                         out << "half";
                                         // The writer has already put out "half" when it throws.
                                         // The same Error must reach the caller, the old bytes
                                         // must stay, and the half-written temporary must be gone.
                                         throw Error("fallo a medias");
                                     }),
                 Error);
    EXPECT_EQ(read(target), "old");
    EXPECT_EQ(entries(), 1u);
}

TEST_F(AtomicFile, FilesReplacedTogetherChangeNoneWhenOneFailsToWrite) {
    writeFileAtomically(root_ / "A.DBF", [](std::ostream& out) { out << "old A"; });
    writeFileAtomically(root_ / "B.DBF", [](std::ostream& out) { out << "old B"; });
    {
        // Scoped so this replacement is destroyed without a commit once B's writer fails. A's
        // staged content must vanish too, leaving both old files and no temporary.
        AtomicReplacement both;
        both.stage(root_ / "A.DBF", [](std::ostream& out) { out << "new A"; });
        EXPECT_THROW(both.stage(root_ / "B.DBF",
                                [](std::ostream& out) {
                                    out << "half";
                                    throw Error("disco lleno");
                                }),
                     Error);
    }
    EXPECT_EQ(read(root_ / "A.DBF"), "old A");
    EXPECT_EQ(read(root_ / "B.DBF"), "old B");
    EXPECT_EQ(entries(), 2u);

    AtomicReplacement both;
    both.stage(root_ / "A.DBF", [](std::ostream& out) { out << "new A"; });
    both.stage(root_ / "B.DBF", [](std::ostream& out) { out << "new B"; });
    EXPECT_EQ(read(root_ / "A.DBF"), "old A");  // nothing replaced before the commit
    both.commit();
    EXPECT_EQ(read(root_ / "A.DBF"), "new A");
    EXPECT_EQ(read(root_ / "B.DBF"), "new B");
    EXPECT_EQ(entries(), 2u);
}

TEST_F(AtomicFile, TheNextWriteRemovesWhatAKilledOneLeftBehind) {
    const auto target = root_ / "T.DBF";
    // Leftovers are named with a dot, the target's name, a number and ".tmp". Only the one
    // carrying T.DBF belongs to the target written below, so the other table's leftover must
    // survive.
    std::ofstream(root_ / ".T.DBF.123.tmp") << "left by a killed run";
    std::ofstream(root_ / ".OTRA.DBF.123.tmp") << "another table's";
    writeFileAtomically(target, [](std::ostream& out) { out << "new"; });
    EXPECT_FALSE(fs::exists(root_ / ".T.DBF.123.tmp"));
    EXPECT_TRUE(fs::exists(root_ / ".OTRA.DBF.123.tmp"));
}

TEST_F(AtomicFile, AFolderThatCannotHoldTheFileIsAnErrorNamingIt) {
    // A plain file where the folder should be: refused even to root, unlike permissions.
    writeFileAtomically(root_ / "XTEMP", [](std::ostream& out) { out << "not a folder"; });
    try {
        // The parent is a regular file, so no temporary can be made there. The Error text must
        // contain the target's name.
        writeFileAtomically(root_ / "XTEMP" / "T.DBF", [](std::ostream& out) { out << "x"; });
        FAIL();
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("T.DBF"), std::string::npos) << e.what();
    }
    EXPECT_EQ(entries(), 1u);
}

#ifndef _WIN32  // the modes are POSIX's
// A file that copies another's data gets its mode, and is never readable by more while it is
// written; without a file to copy from, the umask rules.
TEST_F(AtomicFile, TakesTheModeOfTheFileItCopiesAndNeverAWiderOne) {
    const auto origen = root_ / "centro.xml";
    writeFileAtomically(origen, [](std::ostream& out) { out << "<SERVICIO/>"; });
    const auto target = root_ / "ResultadoOrbetacentro.xml";
    const auto modeOf = [](const fs::path& p) { return fs::status(p).permissions(); };
    // Fixed so results do not depend on the runner's umask; the old value is restored at the end.
    const mode_t umaskBefore = ::umask(022);
    // Each source mode must reappear exactly on the target. This includes 0604, where others may
    // read but the group may not.
    for (const fs::perms mode : {fs::perms(0600), fs::perms(0640), fs::perms(0604)}) {
        fs::permissions(origen, mode);
        writeFileAtomically(target, [](std::ostream& out) { out << "old, wide open"; });
        // The old target is opened wide first, so a matching result proves the mode came from
        // origen and not from the file being replaced.
        fs::permissions(target, fs::perms(0666));
        std::optional<fs::perms> whileWritten;
        writeFileAtomically(
            target,
            [&](std::ostream& out) {
                out << "new";
                // Runs while the temporary exists. The mode recorded here must be 0600 even when
                // the final mode is wider.
                for (const auto& entry : fs::directory_iterator(root_)) {
                    if (entry.path().extension() == ".tmp") whileWritten = modeOf(entry.path());
                }
            },
            origen);
        EXPECT_EQ(modeOf(target), mode);
        EXPECT_EQ(whileWritten, fs::perms(0600));
        EXPECT_EQ(read(target), "new");
    }
    ::umask(077);
    writeFileAtomically(root_ / "T.DBF", [](std::ostream& out) { out << "table"; });
    EXPECT_EQ(modeOf(root_ / "T.DBF"), fs::perms(0600));
    ::umask(umaskBefore);
}
#endif

}  // namespace
}  // namespace toa
