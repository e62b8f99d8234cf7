/*
 * Checks showHelpContext and showHelpContents, which locate the help file under the Wine prefix,
 * choose a viewer and start it detached. The fixture points WINEPREFIX at the scratch folder and
 * PATH at its bin folder, so only viewers a test installs can be found. Each installed viewer is a
 * shell script that records its arguments to a file. A test polls for that record, then compares
 * the argument list or the exact error text. It also checks that no child process is left
 * unreaped.
 */
#include "platform/help.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <thread>
#include <vector>

#include "platform/error.h"
#include "platform/write_signals.h"
#include "tests/support/environment.h"
#include "tests/support/process.h"
#include "tests/support/scratch.h"

namespace toa {
namespace {

namespace fs = std::filesystem;
using prueba::ScopedVariable;

// A stand-in viewer that records its arguments, one a line, in `record`.
std::string recordingViewer(const fs::path& record) {
    // The list goes to a ".part" file and is then moved into place, so the polling reader sees
    // either no record or a complete one.
    return "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + record.string() + ".part'\n/bin/mv '" +
           record.string() + ".part' '" + record.string() + "'\n";
}

class Help : public prueba::ScratchFolder {
  protected:
    void SetUp() override {
        ScratchFolder::SetUp();
        // Drive C then maps to root_/drive_c, where helpFile_ is placed.
        prefix_.emplace("WINEPREFIX", root_.string());
        bin_ = root_ / "bin";
        fs::create_directories(bin_);
        path_.emplace("PATH", bin_.string());
        viewer_.emplace("TOA_HELP_VIEWER", std::nullopt);
        helpFile_ = root_ / "drive_c/tbhelp/Ardel.CHM";
        // Spelled Ardel.CHM while the program asks for \TBHELP\ARDEL.chm, so the lookup must
        // ignore letter case.
        write(helpFile_, "ITSF");
    }
    void TearDown() override {
        // Released in reverse order of SetUp, before the base class removes the folder.
        viewer_.reset();
        path_.reset();
        prefix_.reset();
        ScratchFolder::TearDown();
    }
    fs::path installViewer(const std::string& name) {
        const fs::path program = bin_ / name;
        write(program, recordingViewer(record()));
        fs::permissions(program, fs::perms::owner_all);
        return program;
    }
    fs::path record() const { return root_ / "arguments"; }
    // The viewer runs detached: wait a while for what it records.
    std::vector<std::string> recordedArguments() const {
        // Up to 500 waits of 10 ms, about five seconds, because the detached viewer may write
        // after the call returns. If the record never appears, it is read anyway.
        for (int i = 0; i < 500 && !fs::exists(record()); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::vector<std::string> lines;
        std::string text = read(record());
        // Splits on '\n' and drops text after the last one; printf ends every argument with a
        // newline, so nothing is lost.
        for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos;
             start = end + 1)
            lines.push_back(text.substr(start, end - start));
        return lines;
    }
    void expectError(const std::string& message) {
        try {
            showHelpContext(kHelpFile, kHelpContext);
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()), message);
        }
    }

    std::optional<ScopedVariable> prefix_, path_, viewer_;
    fs::path bin_, helpFile_;
};

struct ViewerCase {
    const char* name;
    const char* installed;  // program put on the PATH
    bool chosen;            // named by TOA_HELP_VIEWER
    bool context;           // topic 3, else the contents
    bool takesContext;      // the viewer is told the topic
};

TEST_F(Help, StartsTheViewerDetachedWithTheMappedFile) {
    // In the last case only the desktop's opener exists. It is given the file alone even though a
    // topic was asked for.
    const ViewerCase cases[] = {
        {"chosen viewer, contents", "visor", true, false, false},
        {"chosen viewer, topic", "visor", true, true, true},
        {"xchm on the path, topic", "xchm", false, true, true},
        {"xchm on the path, contents", "xchm", false, false, false},
        {"only the desktop's opener, topic shows the file", "xdg-open", false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared on each pass so neither the previous case's viewer nor its record can answer for
        // this one.
        fs::remove_all(bin_);
        fs::remove(record());
        const fs::path program = installViewer(c.installed);
        std::optional<ScopedVariable> chosen;
        if (c.chosen) chosen.emplace("TOA_HELP_VIEWER", program.string());
        if (c.context)
            showHelpContext(kHelpFile, kHelpContext);
        else
            showHelpContents(kHelpFile);

        std::vector<std::string> expected;
        // Topic viewers get "-c" and the topic number before the file path.
        if (c.takesContext) expected = {"-c", "3"};
        expected.push_back(helpFile_.string());
        EXPECT_EQ(recordedArguments(), expected);
        EXPECT_TRUE(prueba::noChildLeft()) << "the viewer is nobody's zombie";
    }
}

TEST_F(Help, MissingFileOrViewerOrAFailedStartIsAnError) {
    installViewer("xchm");
    fs::remove(helpFile_);
    // Once the file is gone nothing matches, so the message keeps the program's own spelling, both
    // as a Windows name and as the mapped path.
    expectError("No se encuentra el archivo de ayuda \\TBHELP\\ARDEL.chm (" +
                (root_ / "drive_c/tbhelp/ARDEL.chm").string() + ")");

    write(helpFile_, "ITSF");
    fs::remove_all(bin_);
    // With nothing on PATH, the message names the default viewer xchm. Inside the block, it names
    // the chosen program instead.
    expectError("No hay ningún visor de ayuda instalado (xchm)");
    {
        ScopedVariable chosen("TOA_HELP_VIEWER", (bin_ / "visor").string());
        expectError("No hay ningún visor de ayuda instalado (" + (bin_ / "visor").string() + ")");
    }
    EXPECT_FALSE(fs::exists(record()));

    // A viewer that cannot start is reported, not taken for started.
    write(bin_ / "xchm", "#!/nonexistent/sh\n");
    fs::permissions(bin_ / "xchm", fs::perms::owner_all);
    // The script's interpreter line points at a missing shell, so starting it fails. That failure
    // must surface as an error rather than as a started viewer.
    expectError("No se pudo iniciar el visor de ayuda " + (bin_ / "xchm").string() + ": no existe");
    EXPECT_TRUE(prueba::noChildLeft());
}

// The file is there and a viewer starts, but it gives up at once (the desktop's opener with no
// program for ".chm" ends with code 3): said in words, not a help that never shows.
TEST_F(Help, AViewerThatGivesUpIsReported) {
    const struct {
        const char* name;
        const char* script;
        const char* says;
    } cases[] = {
        {"ends with a failure code", "#!/bin/sh\nexit 3\n", "terminó con el código 3"},
        {"killed", "#!/bin/sh\nkill -9 $$\n", "terminó por la señal 9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write(bin_ / "xdg-open", c.script);
        fs::permissions(bin_ / "xdg-open", fs::perms::owner_all);
        // The message names the viewer's path and how it ended: its exit code or the signal that
        // killed it.
        expectError("No se pudo mostrar la ayuda \\TBHELP\\ARDEL.chm: el visor " +
                    (bin_ / "xdg-open").string() + " " + c.says);
        EXPECT_TRUE(prueba::noChildLeft());
    }
}

// The program ignores the write signals; the viewer it starts must not inherit that.
TEST_F(Help, TheViewerGetsTheWriteSignalsBack) {
    // Ignored before the start and restored right after, so only what the child inherited at start
    // is measured.
    ignoreWriteSignals();
    write(bin_ / "xchm", "#!/bin/sh\n/bin/grep SigIgn /proc/$$/status > '" + record().string() +
                             ".part'\n/bin/mv '" + record().string() + ".part' '" +
                             record().string() + "'\n");
    fs::permissions(bin_ / "xchm", fs::perms::owner_all);
    showHelpContents(kHelpFile);
    defaultWriteSignals();
    const std::vector<std::string> lines = recordedArguments();
    ASSERT_EQ(lines.size(), 1u);
    // SigIgn in /proc status is a hexadecimal mask after the last blank or tab. Bit n-1 set means
    // signal n is ignored; for example, SIGPIPE 13 on Linux is bit 12, 0x1000.
    const unsigned long ignored =
        std::stoul(lines[0].substr(lines[0].find_last_of(" \t") + 1), nullptr, 16);
    EXPECT_EQ(ignored & (1ul << (SIGPIPE - 1)), 0ul);
    EXPECT_EQ(ignored & (1ul << (SIGXFSZ - 1)), 0ul);
}

}  // namespace
}  // namespace toa
