// Table files that are no table: a pipe or a device of the table's name, gigabytes of NULs under a
// header that fits them, a header that claims what the file does not hold. Each is refused at
// once, naming table and file, and the read neither waits nor takes memory for what the header
// claims. ctest bounds these tests, so a read that blocks or runs through the file fails them.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <new>
#include <optional>
#include <span>
#include <string>

#include "platform/error.h"
#include "platform/paths.h"
#include "tables/dbase_file.h"
#include "tables/definitions.h"
#include "tables/table_bytes.h"
#include "tables/table_component.h"
#include "tests/platform/scratch.h"
#include "tests/tables/hand_built_dbf.h"

namespace toa::tables {
namespace {

namespace fs = std::filesystem;
using testing::HandBuiltDbf;

constexpr std::uint64_t kTwoGiB = std::uint64_t{2} << 30;

std::string errorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const Error& error) {
        return error.what();
    }
    return "(no error)";
}

// What this process has read from files so far, where the system tells (Linux).
std::optional<std::uint64_t> bytesRead() {
    std::ifstream io("/proc/self/io");
    std::string key;
    std::uint64_t value = 0;
    while (io >> key >> value) {
        if (key == "rchar:") return value;
    }
    return std::nullopt;
}

// A timetable of two fields: records of 8 bytes after a header of 97.
HandBuiltDbf solution() {
    HandBuiltDbf dbf;
    dbf.fields = {{"PROF", 'C', 4}, {"DIA", 'N', 3}};
    dbf.endMarker = false;
    return dbf;
}

// The header of `dbf` claiming `count` records, and the lengths given where they are not 0.
std::string header(const HandBuiltDbf& dbf, std::uint64_t count, std::size_t headerLength = 0,
                   std::size_t recordLength = 0) {
    std::string bytes = dbf.bytes();
    bytes.resize(std::max(bytes.size(), headerLength));
    HandBuiltDbf::put(bytes, 4, count, 4);
    if (headerLength != 0) HandBuiltDbf::put(bytes, 8, headerLength, 2);
    if (recordLength != 0) HandBuiltDbf::put(bytes, 10, recordLength, 2);
    return bytes;
}

// The drive C: of the tables inside the scratch folder.
class BoundedRead : public toa::testing::ScratchFolder {
  protected:
    void SetUp() override {
        ScratchFolder::SetUp();
        prefix_.emplace("WINEPREFIX", (root_ / "wine").string());
        folder_ = root_ / "wine" / "drive_c" / "XTEMP";
        fs::create_directories(folder_);
    }
    void TearDown() override {
        prefix_.reset();
        ScratchFolder::TearDown();
    }

    // What opening SOLUC through its component, reading its file and replacing it each say.
    void expectRefused(const fs::path& file, const std::string& message, const char* what) {
        TableComponent soluc(std::string(kTablesFolderLower), "SOLUC");
        EXPECT_EQ(errorOf([&] { soluc.open(); }), message) << what;
        EXPECT_FALSE(soluc.active()) << what;
        EXPECT_EQ(errorOf([&] { readDbfFile(file); }), message) << what;
    }

    std::optional<toa::testing::ScopedVariable> prefix_;
    fs::path folder_;
};

TEST_F(BoundedRead, OnlyARegularFileIsATable) {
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
        EXPECT_EQ(errorOf([&] { replaceTable(folder_, Table(SOLUC)); }), message)
            << c.what << ": the re-create rule neither waits on it nor replaces it";
        EXPECT_EQ(fs::symlink_status(file).type(), c.type) << c.what;
        fs::remove(file);
    }
}

TEST_F(BoundedRead, GigabytesOfNulsUnderAFittingHeaderAreRefusedAtTheFirstRecord) {
    const HandBuiltDbf dbf = solution();
    const std::uint64_t count = (kTwoGiB - dbf.headerLength()) / dbf.recordLength();
    const fs::path file = folder_ / "SOLUC.DBF";
    write(file, header(dbf, count));
    try {
        fs::resize_file(file, dbf.headerLength() + count * dbf.recordLength());
    } catch (const fs::filesystem_error& error) {
        GTEST_SKIP() << "this file system holds no sparse file of 2 GiB: " << error.what();
    }
    const std::optional<std::uint64_t> before = bytesRead();
    expectRefused(file,
                  "El archivo " + file.string() +
                      " no es una tabla dBase válida: el registro 1 no empieza por una marca de "
                      "borrado",
                  "sparse file");
    const std::optional<std::uint64_t> after = bytesRead();
    if (before && after) {
        EXPECT_LE(*after - *before, std::uint64_t{1} << 20) << "read past the first records";
    }
}

// A file of `size` bytes that begins with `start` and holds NULs after it, as a sparse file reads.
// It counts the bytes it is asked for and refuses any past its end.
class SparseBytes : public TableBytes {
  public:
    SparseBytes(std::string start, std::uint64_t size) : start_(std::move(start)), size_(size) {}
    std::uint64_t size() const override { return size_; }
    void read(std::uint64_t at, std::span<char> out) const override {
        if (at > size_ || out.size() > size_ - at) throw Error("read past the end");
        asked_ += out.size();
        std::fill(out.begin(), out.end(), '\0');
        if (at < start_.size()) start_.copy(out.data(), out.size(), static_cast<std::size_t>(at));
    }
    std::uint64_t asked() const { return asked_; }

  private:
    std::string start_;
    std::uint64_t size_;
    mutable std::uint64_t asked_ = 0;
};

// The process's address space bounded to what it uses now and `more` bytes, until destroyed: a
// reservation for what a header claims fails to allocate instead of passing unseen.
class AddressSpaceLimit {
  public:
    explicit AddressSpaceLimit(std::uint64_t more) {
        ::getrlimit(RLIMIT_AS, &old_);
        std::ifstream status("/proc/self/status");
        std::string key;
        std::uint64_t kib = 0;
        while (status >> key && key != "VmSize:")
            status.ignore(std::numeric_limits<int>::max(), '\n');
        if (!(status >> kib)) return;
        rlimit bounded = old_;
        bounded.rlim_cur = std::min<rlim_t>(old_.rlim_max, kib * 1024 + more);
        active_ = ::setrlimit(RLIMIT_AS, &bounded) == 0;
    }
    ~AddressSpaceLimit() {
        if (active_) ::setrlimit(RLIMIT_AS, &old_);
    }
    AddressSpaceLimit(const AddressSpaceLimit&) = delete;
    AddressSpaceLimit& operator=(const AddressSpaceLimit&) = delete;
    bool active() const { return active_; }

  private:
    rlimit old_{};
    bool active_ = false;
};

TEST(BoundedReadOfBytes, NeitherReadsNorKeepsMoreThanTheRecordsSeenSoFar) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer reserves more address space than any bound allows";
#endif
    const HandBuiltDbf dbf = solution();
    const std::size_t headerLength = dbf.headerLength();
    const std::size_t recordLength = dbf.recordLength();
    const std::string record = " AB    3";
    const auto fitting = [&](std::size_t hl, std::size_t rl) { return (kTwoGiB - hl) / rl; };
    std::string valid;
    for (int i = 0; i < 10000; ++i) valid += record;

    const struct {
        const char* what;
        std::string start;
        std::uint64_t size;
        std::string reason;
    } cases[] = {
        {"four billion records claimed, one there", header(dbf, 0xFFFFFFFF) + record,
         headerLength + recordLength,
         "está truncado o su número de registros (4294967295) no concuerda con su tamaño (105 "
         "bytes)"},
        {"2 GiB of NULs under a fitting header", header(dbf, fitting(headerLength, recordLength)),
         headerLength + fitting(headerLength, recordLength) * recordLength,
         "el registro 1 no empieza por una marca de borrado"},
        {"records past the first chunk, then NULs",
         header(dbf, fitting(headerLength, recordLength)) + valid,
         headerLength + fitting(headerLength, recordLength) * recordLength,
         "el registro 10001 no empieza por una marca de borrado"},
        {"the longest header and records, of NULs",
         header(dbf, fitting(65535, 65535), 65535, 65535), 65535 + fitting(65535, 65535) * 65535,
         "el registro 1 no empieza por una marca de borrado"},
        {"records of one byte, four billion of them", header(dbf, 0xFFFFFFFF, 0, 1), headerLength,
         "sus campos y la marca de borrado (8 bytes) no caben en el registro (1 bytes)"},
    };
    const AddressSpaceLimit limit(std::uint64_t{512} << 20);
    if (!limit.active()) GTEST_SKIP() << "this system does not bound the address space";
    for (const auto& c : cases) {
        const SparseBytes bytes(c.start, c.size);
        try {
            readDbf(bytes, "/datos/SOLUC.DBF", "SOLUC");
            ADD_FAILURE() << c.what << ": no error";
        } catch (const Error& error) {
            EXPECT_EQ(std::string(error.what()),
                      "El archivo /datos/SOLUC.DBF no es una tabla dBase válida: " + c.reason)
                << c.what;
        } catch (const std::bad_alloc&) {
            ADD_FAILURE() << c.what << ": memory taken for what the header claims";
        }
        EXPECT_LE(bytes.asked(), std::uint64_t{1} << 20) << c.what << ": read past the first chunk";
    }
}

}  // namespace
}  // namespace toa::tables
