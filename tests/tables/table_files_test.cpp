/*
 * Tests how whole tables reach and leave the disk. replaceTable and TablesReplacement put a table
 * in place of its old file, and TableComponent opens a table under tablesFolder(); the tests check
 * their errors, their refusal of non-regular files and their exclusive hold on open tables. Each
 * test works in its own scratch folder, and the Components fixture also gives drive C a folder of
 * the test's own, so that tablesFolder() resolves to folder_. Small helpers list a folder, build
 * ASIGNOMT tables of codes, turn a thrown Error into its message and measure the bytes the process
 * has read.
 */
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "platform/error.h"
#include "platform/paths.h"
#include "tables/dbase_file.h"
#include "tables/definitions.h"
#include "tables/table_component.h"
#include "tests/support/environment.h"
#include "tests/support/otro_programa.h"
#include "tests/support/scratch.h"
#include "tests/support/unidad_c.h"
#include "tests/tables/hand_built_dbf.h"

namespace toa::tables {
namespace {

namespace fs = std::filesystem;

// Gives the names of all entries directly in the folder as a set, so comparisons ignore listing
// order and a leftover temporary file shows up as an extra name.
std::set<std::string> entries(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// Builds an ASIGNOMT table with one row per code, each code set in the first field, COD, which is
// four characters wide.
Table subjects(std::initializer_list<const char*> codes) {
    Table table(ASIGNOMT);
    for (const char* code : codes) table.setString(table.append(), 0, code);
    return table;
}

// Gives the message of the Error that the action throws, or "(no error)" so that a missing error
// still fails a string comparison with a readable value. Other exception types are not caught.
std::string errorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const Error& error) {
        return error.what();
    }
    return "(no error)";
}

bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// What this process has read from files so far, where the system tells (Linux).
std::optional<std::uint64_t> bytesRead() {
    // The rchar line counts bytes passed to read calls, whether they came from the cache or not.
    // Where /proc/self/io cannot be opened, the loop never runs and the result is nullopt.
    std::ifstream io("/proc/self/io");
    std::string key;
    std::uint64_t value = 0;
    // Reads key and value pairs until extraction fails, so a line that does not parse ends the
    // search with nullopt.
    while (io >> key >> value) {
        if (key == "rchar:") return value;
    }
    return std::nullopt;
}

class ReplaceTable : public prueba::ScratchFolder {};

TEST_F(ReplaceTable, ReplacesTheFileWindowsWouldOpenAndDeletesEveryStaleIndex) {
    // Each case fills a folder with stale files, replaces ASIGNOMT there and checks the exact
    // folder contents. The table keeps the spelling of an existing file, every ASIGNOMT index is
    // deleted whatever its case, and other tables' files stay.
    const struct {
        const char* what;
        std::set<std::string> before;
        std::set<std::string> after;
        const char* replaced;
    } cases[] = {
        {"first run", {}, {"ASIGNOMT.DBF"}, "ASIGNOMT.DBF"},
        {"spelling of the existing file kept",
         {"asignomt.dbf", "ASIGNOMT.MDX", "asignomt.mdx", "PROFT.MDX", "PROFT.DBF"},
         {"asignomt.dbf", "PROFT.MDX", "PROFT.DBF"},
         "asignomt.dbf"},
        {"stale index without its table", {"Asignomt.Mdx"}, {"ASIGNOMT.DBF"}, "ASIGNOMT.DBF"},
#ifndef _WIN32  // two spellings of one name live on a disk that tells letter case apart
        {"exact spelling wins",
         {"ASIGNOMT.DBF", "asignomt.dbf"},
         {"ASIGNOMT.DBF", "asignomt.dbf"},
         "ASIGNOMT.DBF"},
#endif
    };
    // Every seeded file holds this text, so a file left untouched can be told apart from one that
    // was rewritten.
    const std::string old = "old";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a subfolder named after it, so the cases do not see each other's files.
        const fs::path folder = root_ / c.what;
        fs::create_directories(folder);
        for (const std::string& name : c.before) write(folder / name, old);
        const Table table = subjects({"LENG", "MATE"});
        replaceTable(folder, table);
        EXPECT_EQ(entries(folder), c.after) << "no temporary file left either";
        const Table back = readDbfFile(folder / c.replaced);
        ASSERT_EQ(back.recordCount(), 2u);
        EXPECT_EQ(back.asString(1, 0), "MATE");
        // Every surviving file other than the replaced table must still hold the old text.
        for (const std::string& name : c.after) {
            if (name != c.replaced) {
                EXPECT_EQ(read(folder / name), old) << name;
            }
        }
    }
}

TEST_F(ReplaceTable, AFailedWriteLeavesTheOldTableAsItWas) {
    replaceTable(root_, subjects({"LENG"}));
    const std::string before = read(root_ / "ASIGNOMT.DBF");
    // NOMBRE_LARGO has twelve letters, one more than the eleven bytes before the type byte in a
    // field descriptor (see HandBuiltDbf::bytes). The test expects the write to fail with an error
    // naming the table, the old file unchanged and no temporary file left.
    Table unwritable("ASIGNOMT", {{"NOMBRE_LARGO", 'C', 4}});
    EXPECT_TRUE(has(errorOf([&] { replaceTable(root_, unwritable); }), "ASIGNOMT"));
    EXPECT_EQ(read(root_ / "ASIGNOMT.DBF"), before);
    EXPECT_EQ(entries(root_), std::set<std::string>{"ASIGNOMT.DBF"});
}

// A table written a block of records at a time reads back as if written whole; a writer that
// gives another number of records than its header announces replaces nothing.
TEST_F(ReplaceTable, ATableWrittenInBlocksHoldsTheRecordsItAnnounces) {
    replaceTable(root_, subjects({"LENG"}));
    const std::string before = read(root_ / "ASIGNOMT.DBF");
    const Table rows = subjects({"LENG", "MATE", "FISI"});
    // The header announces `announced` records while the callback always writes three. commit runs
    // only if write returned, so a mismatch may surface from either call.
    const auto inBlocks = [&](std::size_t announced) {
        TablesReplacement replacement(root_, {"ASIGNOMT"});
        replacement.write(rows, announced, [&](std::ostream& out) {
            for (std::size_t row = 0; row < rows.recordCount(); ++row) {
                const std::string_view record = rows.record(row);
                out.write(record.data(), static_cast<std::streamsize>(record.size()));
            }
        });
        replacement.commit();
    };
    // Announcing two records and writing three must fail with an error naming the table, leave the
    // old file the same byte for byte and leave no temporary file.
    EXPECT_TRUE(has(errorOf([&] { inBlocks(2); }), "ASIGNOMT"));
    EXPECT_EQ(read(root_ / "ASIGNOMT.DBF"), before);
    EXPECT_EQ(entries(root_), std::set<std::string>{"ASIGNOMT.DBF"});
    // With the count matching, the rows written as separate blocks read back as one whole table.
    inBlocks(3);
    const Table back = readDbfFile(root_ / "ASIGNOMT.DBF");
    ASSERT_EQ(back.recordCount(), 3u);
    EXPECT_EQ(back.asString(2, 0), "FISI");
}

TEST_F(ReplaceTable, AMissingFolderIsAnErrorNamingIt) {
    // The folder is never created, so the error must name the missing path itself and not only the
    // table.
    const std::string message = errorOf([&] { replaceTable(root_ / "XTEMP", subjects({})); });
    EXPECT_TRUE(has(message, (root_ / "XTEMP").string())) << message;
}

// The window's table components, over a drive C: of the test's own, where C:\XTEMP is spelt
// XTemp off Windows.
class Components : public prueba::ScratchFolder {
  protected:
    // On Windows a temporary drive C is set up and its XTEMP used. Elsewhere WINEPREFIX points at
    // a folder under the scratch root, and drive_c/XTemp is created there in its own letter case.
    void SetUp() override {
        ScratchFolder::SetUp();
#ifdef _WIN32
        unidad_.emplace();
        folder_ = unidad_->xtemp();
#else
        prefix_.emplace("WINEPREFIX", (root_ / "wine").string());
        folder_ = root_ / "wine" / "drive_c" / "XTemp";
        fs::create_directories(folder_);
#endif
    }
    // Both members are reset whichever one this platform filled; resetting an empty optional has
    // no effect. The drive and the variable go before the scratch folder does.
    void TearDown() override {
        unidad_.reset();
        prefix_.reset();
        ScratchFolder::TearDown();
    }

    // A timetable solution: teacher, subject, day and slot of each session.
    void writeSolution() {
        // Teacher codes hold a quote and two of them differ only in letter case, one day is
        // fractional and one slot has two digits. rows() later reads only ASIG, in the order MAT
        // LEN FIS QUI.
        Table soluc(SOLUC);
        const struct {
            const char* prof;
            const char* asig;
            double dia;
            double hora;
        } rows[] = {{"AB'C", "MAT", 3, 5},
                    {"XY", "LEN", 0, 1},
                    {"AB'C", "FIS", 2.5, 12},
                    {"ab'c", "QUI", 1, 1}};
        for (const auto& r : rows) {
            const std::size_t row = soluc.append();
            soluc.setString(row, soluc.fieldIndex("PROF"), r.prof);
            soluc.setString(row, soluc.fieldIndex("ASIG"), r.asig);
            soluc.setFloat(row, soluc.fieldIndex("DIA"), r.dia);
            soluc.setFloat(row, soluc.fieldIndex("HORA"), r.hora);
        }
        replaceTable(folder_, soluc);
        // The mixed-case name lets tests check that opening finds the file whatever the case of
        // its name.
        fs::rename(folder_ / "SOLUC.DBF", folder_ / "Soluc.dbf");
    }

    // What opening SOLUC through its component and reading its file each say.
    void expectRefused(const fs::path& file, const std::string& message, const char* what) {
        // The component and the plain reader must throw exactly the same message, so neither of
        // them refuses the file in its own words.
        TableComponent soluc(folder_, "SOLUC");
        EXPECT_EQ(errorOf([&] { soluc.open(); }), message) << what;
        EXPECT_EQ(errorOf([&] { readDbfFile(file); }), message) << what;
    }

    // The first column of every row, in record order.
    static std::string rows(const TableComponent& table) {
        // Each ASIG value is followed by a blank, so four rows give "MAT LEN FIS QUI ".
        std::string seen;
        const Table& content = table.table();
        for (std::size_t row = 0; row < content.recordCount(); ++row)
            seen += content.asString(row, content.fieldIndex("ASIG")) + " ";
        return seen;
    }

    std::optional<prueba::UnidadC> unidad_;
    std::optional<prueba::ScopedVariable> prefix_;
    fs::path folder_;
};

TEST_F(Components, OpenReadsTheRowsWhateverTheFileNameCaseAndCloseLetsGo) {
    writeSolution();
    TableComponent soluc(tablesFolder(), "SOLUC");
    // Before open, table() throws the error saying the table is not open.
    EXPECT_TRUE(has(errorOf([&] { soluc.table(); }), "La tabla SOLUC no está abierta"));
    soluc.open();
    // The component must not throw "en uso" against its own hold either.
    soluc.open();  // no further effect
    EXPECT_EQ(rows(soluc), "MAT LEN FIS QUI ");
    // After close, table() fails again and the hold is let go, so the next open succeeds.
    soluc.close();
    EXPECT_TRUE(has(errorOf([&] { soluc.table(); }), "SOLUC"));
    soluc.open();  // every later run finds it usable again
    EXPECT_EQ(rows(soluc), "MAT LEN FIS QUI ");
}

TEST_F(Components, AMissingTableIsAnErrorNamingTableAndPath) {
    TableComponent soluc(tablesFolder(), "SOLUC");
    const std::string message = errorOf([&] { soluc.open(); });
    // With no SOLUC file present, the message names both the table and the full path it looked
    // for, spelt in upper case.
    EXPECT_TRUE(has(message, "SOLUC") && has(message, (folder_ / "SOLUC.DBF").string())) << message;
    EXPECT_TRUE(has(errorOf([&] { soluc.table(); }), "no está abierta"));
}

TEST_F(Components, ADayStoredAsTextReadsAsAnIntegerOrEndsInAClearError) {
    // DIA is a three-character text field here. asInteger accepts " 12" with a leading blank but
    // refuses "x", naming the field, the table and the quoted value.
    Table soluc("SOLUC", {{"PROF", 'C', 4}, {"DIA", 'C', 3}});
    for (const char* day : {"3", " 12", "x"}) soluc.setString(soluc.append(), 1, day);
    replaceTable(folder_, soluc);
    TableComponent component(tablesFolder(), "SOLUC");
    component.open();
    const Table& content = component.table();
    const std::size_t dia = content.fieldIndex("DIA");
    EXPECT_EQ(content.asInteger(0, dia), 3);
    EXPECT_EQ(content.asInteger(1, dia), 12);
    const std::string message = errorOf([&] { content.asInteger(2, dia); });
    EXPECT_TRUE(has(message, "DIA") && has(message, "SOLUC") && has(message, "'x'")) << message;
}

TEST_F(Components, ABrokenFileIsAnErrorNamingItAndLeavesTheComponentClosed) {
    // Eleven bytes are shorter than the 32-byte file header, so opening fails with the file's path
    // in the message.
    write(folder_ / "SOLUC.DBF", "not a table");
    TableComponent soluc(tablesFolder(), "SOLUC");
    const std::string message = errorOf([&] { soluc.open(); });
    EXPECT_TRUE(has(message, (folder_ / "SOLUC.DBF").string())) << message;
    EXPECT_TRUE(has(errorOf([&] { soluc.table(); }), "no está abierta"));
    // Replacing the file right after the failed open shows the open kept no hold on it; an "en
    // uso" error would throw here.
    replaceTable(folder_, Table(SOLUC));  // the failed open holds nothing
}

#ifndef _WIN32
// Neither the table's reader nor the re-create rule waits on a pipe or reads a device of the
// table's name: ctest bounds these tests, so one that blocks fails.
TEST_F(Components, OnlyARegularFileIsATable) {
    // Each case puts a non-regular file at SOLUC.DBF. Opening, reading and replacing must all
    // refuse it with the same message and leave it in place, since reading a pipe with no writer
    // blocks and /dev/zero never ends.
    const struct {
        const char* what;
        std::function<void(const fs::path&)> make;
        fs::file_type type;
    } cases[] = {
#ifdef __linux__  // Linux only: a pipe in the file system, made by mkfifo
        {"a pipe", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
         fs::file_type::fifo},
#endif
        {"a link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
         fs::file_type::symlink},
    };
    for (const auto& c : cases) {
        const fs::path file = folder_ / "SOLUC.DBF";
        c.make(file);
        const std::string message =
            "La tabla SOLUC (" + file.string() + ") no es un archivo normal";
        expectRefused(file, message, c.what);
        // replaceTable must refuse with the same message instead of deleting or overwriting the
        // pipe or the link.
        EXPECT_EQ(errorOf([&] { replaceTable(folder_, Table(SOLUC)); }), message) << c.what;
        // symlink_status looks at the link itself and not at its target, so a file put in its
        // place would show a different type.
        EXPECT_EQ(fs::symlink_status(file).type(), c.type) << c.what << ": not replaced";
        // The file is removed so the next case can make its own at the same path.
        fs::remove(file);
    }
}
#endif

// 2 GiB of holes under a header that counts as many records as they hold: the first record read
// refuses the file, and nothing past the first records is read.
TEST_F(Components, GigabytesOfNulsUnderAFittingHeaderAreRefusedAtTheFirstRecord) {
    // Two fields make records of 1 + 4 + 3 = 8 bytes and a header of 32 + 64 + 1 = 97 bytes.
    testing::HandBuiltDbf dbf;
    dbf.fields = {{"PROF", 'C', 4}, {"DIA", 'N', 3}};
    // Without the end marker, the file size is exactly the header plus the records the header
    // claims.
    dbf.endMarker = false;
    // (2^31 − 97) / 8 rounds down to 268435443 records, which fill the file to 7 bytes under 2
    // GiB.
    const std::size_t count = ((std::size_t{2} << 30) - dbf.headerLength()) / dbf.recordLength();
    dbf.claimedRecords = count;
    const fs::path file = folder_ / "SOLUC.DBF";
    write(file, dbf.bytes());
    try {
        // Grows the file with zero bytes after the header, as holes where the file system supports
        // sparse files. Record 1 then starts with a NUL byte instead of a deletion flag.
        fs::resize_file(file, dbf.headerLength() + count * dbf.recordLength());
    } catch (const fs::filesystem_error& error) {
        GTEST_SKIP() << "this file system holds no sparse file of 2 GiB: " << error.what();
    }
    // Comparing the read counter before and after shows whether the reader scanned the file; the
    // check is skipped where the counter is unavailable.
    const std::optional<std::uint64_t> before = bytesRead();
    expectRefused(file,
                  "El archivo " + file.string() +
                      " no es una tabla dBase válida: el registro 1 no empieza por una marca de "
                      "borrado",
                  "sparse file");
    const std::optional<std::uint64_t> after = bytesRead();
    if (before && after) {
        // One MiB allows for the header, the first records and the test's own reads, far below the
        // 2 GiB a full scan would read.
        EXPECT_LE(*after - *before, std::uint64_t{1} << 20) << "read past the first records";
    }
}

TEST_F(Components, AnOpenTableIsHeldForExclusiveUseInsideTheProcess) {
    // Two components of the same table in one process: while the first holds it, the second open
    // and a replacement both fail, and both succeed once it closes.
    writeSolution();
    TableComponent first(tablesFolder(), "SOLUC");
    TableComponent second(tablesFolder(), "SOLUC");
    first.open();
    EXPECT_TRUE(has(errorOf([&] { second.open(); }), "La tabla SOLUC está en uso"));
    EXPECT_TRUE(has(errorOf([&] { replaceTable(folder_, Table(SOLUC)); }), "en uso"));
    first.close();
    second.open();
}

TEST_F(Components, AnotherProcessCannotHaveATableThatIsOpen) {
    writeSolution();
    const std::string before = read(folder_ / "Soluc.dbf");
    TableComponent soluc(tablesFolder(), "SOLUC");
    {
        // While `other` exists, opening must fail with "en uso por otro programa" and replacing
        // must fail with "en uso".
        const prueba::OtroPrograma other("SOLUC");
        const std::string message = errorOf([&] { soluc.open(); });
        EXPECT_TRUE(has(message, "La tabla SOLUC está en uso por otro programa")) << message;
        EXPECT_TRUE(has(errorOf([&] { replaceTable(folder_, Table(SOLUC)); }), "en uso"));
    }
    // Read once the other program lets go: Windows refuses even a read of a table held without
    // sharing.
    EXPECT_EQ(read(folder_ / "Soluc.dbf"), before) << "a table in use is not replaced";
    // Once the block has ended, opening succeeds and sees all four rows written by writeSolution.
    soluc.open();
    EXPECT_EQ(soluc.table().recordCount(), 4u);
}

}  // namespace
}  // namespace toa::tables
