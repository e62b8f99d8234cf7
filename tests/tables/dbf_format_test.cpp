/*
 * Tests the dBase reader and writer. Written files are checked byte by byte against the dBase III
 * layout, and each of nine table definitions must come back from a write and a read with its
 * fields and values. Hand-built files in twelve version bytes, with deleted rows, extra header or
 * record bytes, or no end marker, must read as the same two rows. Damaged files end in an Error
 * naming the file and a reason. Headers claiming billions of records must fail without reading or
 * reserving beyond a small bound.
 */
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/resource.h>
#endif

#include <algorithm>
#include <array>
#include <cstdint>
#include <ctime>
#include <fstream>
#include <functional>
#include <limits>
#include <new>
#include <span>
#include <sstream>
#include <string>

#include "platform/ansi.h"
#include "platform/error.h"
#include "tables/dbase_file.h"
#include "tables/definitions.h"
#include "tables/table_bytes.h"
#include "tests/tables/hand_built_dbf.h"

namespace toa::tables {
namespace {

using testing::HandBuiltDbf;

std::string written(const Table& table) {
    std::ostringstream out;
    writeDbf(table, out);
    return out.str();
}

unsigned byteAt(const std::string& bytes, std::size_t at) {
    return static_cast<unsigned char>(bytes.at(at));
}
// Little-endian: the byte at `at` is the low one, so le16 of 0x61 0x00 is 0x61; le32 joins two
// le16 halves, low half first.
unsigned le16(const std::string& bytes, std::size_t at) {
    return byteAt(bytes, at) | byteAt(bytes, at + 1) << 8;
}
unsigned le32(const std::string& bytes, std::size_t at) {
    return le16(bytes, at) | le16(bytes, at + 2) << 16;
}

// The date of a header: years since 1900, month, day.
using HeaderDate = std::array<unsigned, 3>;

// tm_year already counts from 1900 and is cut to one byte by % 256; tm_mon counts from 0, hence
// the + 1.
HeaderDate today() {
    const std::time_t now = std::time(nullptr);
    const std::tm local = *std::localtime(&now);
    return {static_cast<unsigned>(local.tm_year % 256), static_cast<unsigned>(local.tm_mon + 1),
            static_cast<unsigned>(local.tm_mday)};
}

TEST(DbfWriter, WritesADbase3PlusFileByteForByte) {
    Table table(ASIGNOMT);
    for (const char* code : {"LENG", "MATE"}) {
        const std::size_t row = table.append();
        table.setString(row, table.fieldIndex("COD"), code);
        table.setBoolean(row, table.fieldIndex("ESTAREA"), true);
    }
    // Taken on both sides of the write, so a run that crosses midnight still matches one of the
    // two days.
    const HeaderDate before = today();
    const std::string bytes = written(table);
    const HeaderDate after = today();
    const std::size_t fields = 6;
    // The fixed 32 bytes, one 32-byte descriptor per field, and the 0x0D terminator: 32 + 192 + 1
    // = 225.
    const std::size_t headerLength = 32 + 32 * fields + 1;
    // The deletion flag and then the six field widths: 1 + 4 + 8 + 40 + 8 + 12 + 1 = 74.
    const std::size_t recordLength = 1 + 4 + 8 + 40 + 8 + 12 + 1;

    EXPECT_EQ(byteAt(bytes, 0), 0x03u);
    const HeaderDate date{byteAt(bytes, 1), byteAt(bytes, 2), byteAt(bytes, 3)};
    EXPECT_TRUE(date == before || date == after)
        << ::testing::PrintToString(date) << ": not the day the table was written, "
        << ::testing::PrintToString(before);
    // Bytes 4 to 7 hold the record count, bytes 8 and 9 the header length, and bytes 10 and 11 the
    // record length.
    EXPECT_EQ(le32(bytes, 4), 2u);
    EXPECT_EQ(le16(bytes, 8), headerLength);
    EXPECT_EQ(le16(bytes, 10), recordLength);
    EXPECT_EQ(byteAt(bytes, 28), 0u) << "no production index";
    EXPECT_EQ(byteAt(bytes, 29), 0x03u) << "Windows-1252";

    // Descriptors start at 32. Each opens with an 11-byte name padded with NULs, then has its type
    // letter at 11 and its width at 16. COD is the first descriptor and ESTAREA the sixth, at 32 +
    // 5 × 32.
    EXPECT_EQ(bytes.substr(32, 11), std::string("COD\0\0\0\0\0\0\0\0", 11));
    EXPECT_EQ(bytes[32 + 11], 'C');
    EXPECT_EQ(byteAt(bytes, 32 + 16), 4u);
    EXPECT_EQ(bytes.substr(32 + 5 * 32, 11), std::string("ESTAREA\0\0\0\0", 11));
    EXPECT_EQ(bytes[32 + 5 * 32 + 11], 'L');
    EXPECT_EQ(byteAt(bytes, 32 + 5 * 32 + 16), 1u);
    EXPECT_EQ(bytes[headerLength - 1], '\x0D');

    // The header, two records of 74 bytes and one end marker: 225 + 148 + 1 = 374 bytes.
    ASSERT_EQ(bytes.size(), headerLength + 2 * recordLength + 1);
    // A record opens with its deletion flag, a space for a live row, so LENG fills bytes 1 to 4.
    EXPECT_EQ(bytes.substr(headerLength, 5), " LENG");
    EXPECT_EQ(bytes[headerLength + recordLength - 1], 'T');
    EXPECT_EQ(bytes.substr(headerLength + recordLength, 5), " MATE");
    EXPECT_EQ(bytes.back(), '\x1A');
    EXPECT_EQ(bytes.find('\x1A'), bytes.size() - 1) << "exactly one end marker";

    const Table numbers(PROFT);
    const std::string empty = written(numbers);
    // For PROFT: 32 + 32 × 6 + 1 = 225 header bytes, plus the marker, gives 226.
    EXPECT_EQ(empty.size(), 32 + 32 * 6 + 1 + 1u) << "an empty table is its header and the marker";
    EXPECT_EQ(empty[32 + 3 * 32 + 11], 'N');
    EXPECT_EQ(byteAt(empty, 32 + 3 * 32 + 16), 11u);
    EXPECT_EQ(byteAt(empty, 32 + 3 * 32 + 17), 0u);
}

TEST(DbfWriter, RefusesWhatAdBaseFileCannotHold) {
    // Each table breaks one limit the writer checks: a field name of eleven letters, an empty
    // field list, or 256 fields.
    const struct {
        const char* what;
        Table table;
    } cases[] = {
        {"name of eleven letters", Table("X", {{"DEMASIADOSS", 'C', 1}})},
        {"no fields", Table("X", {})},
        {"256 fields", Table("X", std::vector<Field>(256, Field{"A", 'C', 1}))},
    };
    for (const auto& c : cases) {
        EXPECT_THROW(written(c.table), Error) << c.what;
    }
}

// Every table filled with a row whose texts are Spanish and a row left unset comes back the same.
TEST(DbfRoundTrip, EveryTableComesBackWithItsFieldsAndValues) {
    // ansiFromUtf8 turns the text into the tables' 8-bit encoding, so the round trip checks that
    // accented letters, ñ and the euro sign survive.
    const std::string spanish = ansiFromUtf8(" Ñandú €uro ÁÉÍÓÚ áéíóú üÜ ¿¡ ñ Ç ª º · ÿ æ ß end");
    for (const TableDef* def :
         {&ASIGNOMT, &ASIGNOMT2, &PROFT, &AULAT, &CURSOST, &GRUPOST, &ASIGT, &DIASHORAST, &SOLUC}) {
        SCOPED_TRACE(std::string(def->name));
        Table table(*def);
        const std::size_t full = table.append();
        table.append();
        for (std::size_t f = 0; f < def->fields.size(); ++f) {
            switch (def->fields[f].kind) {
                case FieldKind::Text:
                    table.setString(full, f, spanish);
                    break;
                case FieldKind::Logical:
                    table.setBoolean(full, f, true);
                    break;
                case FieldKind::Integer:
                    table.setFloat(full, f, -2147483647);
                    break;
                case FieldKind::Float:
                    table.setFloat(full, f, 12.3456);
                    break;
            }
        }
        // The table is written to bytes and read straight back. The field list, decimals included,
        // and both records must match.
        const Table back = readDbf(written(table), "prueba.dbf");
        ASSERT_EQ(back.fields().size(), table.fields().size());
        for (std::size_t f = 0; f < back.fields().size(); ++f) {
            EXPECT_EQ(back.fields()[f].name, table.fields()[f].name);
            EXPECT_EQ(back.fields()[f].type, table.fields()[f].type);
            EXPECT_EQ(back.fields()[f].length, table.fields()[f].length);
            EXPECT_EQ(back.fields()[f].decimals, table.fields()[f].decimals);
        }
        ASSERT_EQ(back.recordCount(), 2u);
        EXPECT_EQ(back.record(0), table.record(0));
        EXPECT_EQ(back.record(1), table.record(1));
    }
}

// A small table in the layouts of the other dialects: two rows, one deleted between them.
HandBuiltDbf sample(unsigned char version) {
    HandBuiltDbf dbf;
    dbf.version = version;
    // Each record is the deletion flag and the widths 4 + 3 + 6 + 1, 15 bytes in all. The * marks
    // XX as deleted, so only AB and CD are read.
    dbf.fields = {{"PROF", 'C', 4}, {"DIA", 'N', 3}, {"HORA", 'F', 6, 2}, {"ACTIVO", 'L', 1}};
    dbf.records = {" AB    3  1.50T", "*XX    9  9.00F", " CD    5 12.00F"};
    return dbf;
}

void expectSample(const Table& table) {
    ASSERT_EQ(table.recordCount(), 2u) << "deleted rows are skipped and not counted";
    EXPECT_EQ(table.asString(0, table.fieldIndex("PROF")), "AB");
    EXPECT_EQ(table.asInteger(0, table.fieldIndex("DIA")), 3);
    // HORA holds 1.50 with two decimals and reads back as the shortest text, 1.5; 12.00 reads as
    // the integer 12.
    EXPECT_EQ(table.asString(0, table.fieldIndex("HORA")), "1.5");
    EXPECT_EQ(table.asString(0, table.fieldIndex("ACTIVO")), "True");
    EXPECT_EQ(table.asString(1, table.fieldIndex("PROF")), "CD");
    EXPECT_EQ(table.asInteger(1, table.fieldIndex("HORA")), 12);
}

TEST(DbfReader, ReadsEveryDialectItKnows) {
    const struct {
        unsigned char version;
        const char* dialect;
        // Visual FoxPro headers keep 263 bytes after the field terminator, which the reader must
        // pass over by means of the header length.
        std::size_t backlink;
    } cases[] = {
        {0x03, "dBase III / IV", 0},
        {0x04, "dBase IV", 0},
        {0x05, "dBase V", 0},
        {0x30, "Visual FoxPro", 263},
        {0x31, "Visual FoxPro, autoincrement", 263},
        {0x43, "dBase IV SQL table", 0},
        {0x63, "dBase IV SQL system", 0},
        {0x83, "dBase III with memo", 0},
        {0x8B, "dBase IV with memo", 0},
        {0xCB, "dBase IV SQL with memo", 0},
        {0xF5, "FoxPro 2 with memo", 0},
        {0xFB, "FoxBASE", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dialect);
        HandBuiltDbf dbf = sample(c.version);
        dbf.backlink = c.backlink;
        expectSample(readDbf(dbf.bytes(), "prueba.dbf"));
    }
}

TEST(DbfReader, ReadsADbase4FileWithProductionIndexAndDeletedRows) {
    HandBuiltDbf dbf = sample(0x8B);
    // Marks a production index and adds deleted rows before and after the sample's own, so the
    // same two live rows must come out.
    dbf.indexFlag = 0x01;
    dbf.records.insert(dbf.records.begin(), "*ZZ    1  1.00F");
    dbf.records.push_back("*YY    2  2.00T");
    expectSample(readDbf(dbf.bytes(), "prueba.dbf"));
}

TEST(DbfReader, ToleratesAMissingEndMarker) {
    HandBuiltDbf dbf = sample(0x03);
    dbf.endMarker = false;
    expectSample(readDbf(dbf.bytes(), "prueba.dbf"));
}

TEST(DbfReader, FindsRecordsByTheLengthsTheHeaderGives) {
    // Bytes after the field list's terminator and records longer than their fields, as some
    // writers leave them.
    HandBuiltDbf dbf = sample(0x03);
    // backlink and padding put bytes after the terminator, and @@ lengthens each record by two.
    // The fields can then be found only by stepping with the lengths the header gives.
    dbf.backlink = 5;
    dbf.padding = 2;
    for (std::string& record : dbf.records) record += "@@";
    expectSample(readDbf(dbf.bytes(), "prueba.dbf"));
}

void expectFileError(const std::string& bytes, const std::string& what,
                     const std::string& reason = "") {
    try {
        readDbf(bytes, "/datos/prueba.dbf");
        ADD_FAILURE() << what << ": no error";
    } catch (const Error& error) {
        const std::string message = error.what();
        // Only checks that the path and the reason appear somewhere in the message, not the whole
        // wording.
        EXPECT_NE(message.find("/datos/prueba.dbf"), std::string::npos) << what << ": " << message;
        EXPECT_NE(message.find(reason), std::string::npos) << what << ": " << message;
    }
}

TEST(DbfReader, BadFilesEndInAnErrorNamingTheFile) {
    const std::string good = sample(0x03).bytes();
    const std::size_t header = sample(0x03).headerLength();
    // with changes raw bytes of the good file, so the header can contradict the data. field
    // rebuilds the file from a changed definition, so only that one change is wrong.
    const auto with = [&](const std::function<void(std::string&)>& change) {
        std::string bytes = good;
        change(bytes);
        return bytes;
    };
    const auto field = [&](const std::function<void(HandBuiltDbf&)>& change) {
        HandBuiltDbf dbf = sample(0x03);
        change(dbf);
        return dbf.bytes();
    };
    // The sample holds three records, the deleted one included. Byte 4 set to 4 claims one record
    // too many (truncado), and set to 2 one too few (de más). Byte 9 at 0x7F raises the high byte
    // of the header length past the file. Byte 10 at 17 or 14 makes the 15-byte records too long
    // or too short.
    const struct {
        const char* what;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"empty file", "", "incompleto"},
        {"shorter than a header", good.substr(0, 31), "incompleto"},
        {"header cut off", good.substr(0, header - 1), "no cabe en el archivo"},
        {"last record cut off", good.substr(0, good.size() - 3), "truncado"},
        {"record count too high", with([](std::string& b) { b[4] = 4; }), "truncado"},
        {"record count too low", with([](std::string& b) { b[4] = 2; }), "de más"},
        {"record count huge", with([](std::string& b) { b[7] = '\x7F'; }), "truncado"},
        {"header length past the file", with([](std::string& b) { b[9] = '\x7F'; }),
         "no cabe en el archivo"},
        {"header length shorter than a header", with([](std::string& b) {
             // A header length of 20, shorter than the fixed 32 bytes.
             b[8] = 20;
             b[9] = 0;
         }),
         "cabecera vacía"},
        {"header length one short",
         with([&](std::string& b) { b[8] = static_cast<char>(header - 1); }), "no termina"},
        {"record length too long", with([](std::string& b) { b[10] = 17; }), "truncado"},
        {"record length too short: a field runs past the record",
         with([](std::string& b) { b[10] = 14; }), "no caben en el registro"},
        {"field list without terminator", with([&](std::string& b) { b[header - 1] = ' '; }),
         "no termina"},
        {"field of width 0", field([](HandBuiltDbf& d) {
             d.fields.push_back({"VACIO", 'C', 0});
         }),
         "VACIO"},
        {"field without a name", field([](HandBuiltDbf& d) { d.fields[1].name = ""; }),
         "no tiene nombre"},
        {"binary integer not 4 bytes wide", field([](HandBuiltDbf& d) {
             // Type I, three bytes wide. Each record gains three bytes, so the width alone is at
             // fault.
             d.fields.push_back({"I", 'I', 3});
             for (std::string& r : d.records) r += "abc";
         }),
         "4 bytes"},
        {"256 fields", field([](HandBuiltDbf& d) {
             // 256 one-byte fields, and a record made of the flag and 256 spaces, 257 bytes, so
             // only the field count is at fault.
             d.fields.assign(256, {"A", 'C', 1});
             d.records = {std::string(257, ' ')};
         }),
         "255 campos"},
        {"no fields", field([](HandBuiltDbf& d) {
             d.fields.clear();
             d.records = {" "};
         }),
         "no tiene campos"},
        {"a record without deletion flag", with([&](std::string& b) { b[header] = 'X'; }),
         "marca de borrado"},
        {"junk after the end marker", good + "xx", "de más"},
        {"another byte instead of the end marker", with([](std::string& b) { b.back() = 'x'; }),
         "marca de fin"},
        {"dBase II", with([](std::string& b) { b[0] = 0x02; }), "dBase II"},
        {"unknown version", with([](std::string& b) { b[0] = 0x07; }), "0x07"},
        {"not a table at all", std::string(600, 'x'), "desconocida"},
    };
    for (const auto& c : cases) expectFileError(c.bytes, c.what, c.reason);
}

// Whatever a damaged header says, reading stays inside the bytes and ends in a table or an Error.
TEST(DbfReader, NeverReadsPastTheData) {
    const std::string good = sample(0x03).bytes();
    // Cuts stop two bytes short, because dropping only the last byte removes just the end marker,
    // which the reader tolerates.
    for (std::size_t size = 0; size + 1 < good.size(); ++size)
        expectFileError(good.substr(0, size), "cut to " + std::to_string(size) + " bytes");
    // Each header byte is set in turn to each of four values. The read may return or throw Error;
    // any other exception, or a crash, fails the test.
    for (std::size_t at = 0; at < sample(0x03).headerLength(); ++at) {
        for (const char value : {'\x00', '\x0D', '\x7F', '\xFF'}) {
            std::string bytes = good;
            bytes[at] = value;
            try {
                readDbf(bytes, "prueba.dbf");
            } catch (const Error&) {
            }
        }
    }
}

// A file of `size` bytes that begins with `start` and holds NULs after it, as a sparse file reads.
// It counts the bytes it is asked for and refuses any past its end.
class SparseBytes : public TableBytes {
  public:
    SparseBytes(std::string start, std::uint64_t size) : start_(std::move(start)), size_(size) {}
    std::uint64_t size() const override { return size_; }
    void read(std::uint64_t at, std::span<char> out) const override {
        // at > size_ is tested first so that size_ - at cannot wrap below zero; an empty read at
        // the very end passes.
        if (at > size_ || out.size() > size_ - at) throw Error("read past the end");
        asked_ += out.size();
        std::fill(out.begin(), out.end(), '\0');
        // copy stops at the end of start_, so a window that runs past start_ keeps the NULs filled
        // in above.
        if (at < start_.size()) start_.copy(out.data(), out.size(), static_cast<std::size_t>(at));
    }
    std::uint64_t asked() const { return asked_; }

  private:
    std::string start_;
    std::uint64_t size_;
    mutable std::uint64_t asked_ = 0;
};

#ifndef _WIN32
// The process's address space bounded to what it uses now and `more` bytes, until destroyed: a
// reservation for what a header claims fails to allocate instead of passing unseen.
class AddressSpaceLimit {
  public:
    explicit AddressSpaceLimit(std::uint64_t more) {
        ::getrlimit(RLIMIT_AS, &old_);
        std::ifstream status("/proc/self/status");
        std::string key;
        std::uint64_t kib = 0;
        // Skips whole lines of /proc/self/status up to VmSize, whose value is the address space in
        // use, in KiB.
        while (status >> key && key != "VmSize:")
            status.ignore(std::numeric_limits<int>::max(), '\n');
        // Without that value no limit is set and active() stays false, so the test skips.
        if (!(status >> kib)) return;
        rlimit bounded = old_;
        // Current use plus more, capped at the hard limit that setrlimit will not exceed. For
        // example, 200000 KiB in use and 512 MiB more give 204800000 + 536870912 bytes.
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
#endif

// Headers that claim gigabytes or billions of records: the file's size is checked first, records
// are judged as they are read, and room is taken only for the records seen.
TEST(DbfReader, NeitherReadsNorKeepsMoreThanTheRecordsSeenSoFar) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer reserves more address space than any bound allows";
#endif
    // The header of a timetable of two fields (97 bytes, records of 8) claiming `count` records
    // and the lengths given, followed by `valid` sound records.
    const auto claiming = [](std::size_t count, std::size_t headerLength, std::size_t recordLength,
                             std::size_t valid) {
        HandBuiltDbf dbf;
        dbf.fields = {{"PROF", 'C', 4}, {"DIA", 'N', 3}};
        dbf.records.assign(valid, " AB    3");
        dbf.endMarker = false;
        dbf.claimedRecords = count;
        dbf.claimedHeaderLength = headerLength;
        dbf.claimedRecordLength = recordLength;
        return dbf.bytes();
    };
    constexpr std::uint64_t kTwoGiB = std::uint64_t{2} << 30;
    // The most 8-byte records that fit in 2 GiB after a 97-byte header: (2147483648 - 97) / 8 =
    // 268435443.
    const std::size_t fitting = (kTwoGiB - 97) / 8;
    // The same, with header and records at 65535, the largest value their two-byte lengths hold:
    // (2147483648 - 65535) / 65535 = 32767.
    const std::size_t longest = (kTwoGiB - 65535) / 65535;
    // Each start is the header plus any sound records. SparseBytes supplies the rest of the
    // claimed size as NULs, so the first NUL record fails its flag check; after 10000 sound
    // records, that is record 10001.
    const struct {
        const char* what;
        std::string start;
        std::uint64_t size;
        std::string reason;
    } cases[] = {
        {"four billion records claimed, one there", claiming(0xFFFFFFFF, 97, 8, 1), 105,
         "está truncado o su número de registros (4294967295) no concuerda con su tamaño (105 "
         "bytes)"},
        {"2 GiB of NULs under a fitting header", claiming(fitting, 97, 8, 0), 97 + fitting * 8,
         "el registro 1 no empieza por una marca de borrado"},
        {"records past the first chunk, then NULs", claiming(fitting, 97, 8, 10000),
         97 + fitting * 8, "el registro 10001 no empieza por una marca de borrado"},
        {"the longest header and records, of NULs", claiming(longest, 65535, 65535, 0),
         65535 + longest * 65535, "el registro 1 no empieza por una marca de borrado"},
        {"records of one byte, four billion of them", claiming(0xFFFFFFFF, 97, 1, 0), 97,
         "sus campos y la marca de borrado (8 bytes) no caben en el registro (1 bytes)"},
    };
    // Windows bounds no process's address space: there a reservation too big fails on its own.
#ifndef _WIN32
    const AddressSpaceLimit limit(std::uint64_t{512} << 20);
    if (!limit.active()) GTEST_SKIP() << "this system does not bound the address space";
#endif
    for (const auto& c : cases) {
        // A fresh source for each case, so asked() counts that case alone against the 1 MiB bound.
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

TEST(DbfReader, AMissingFileIsAnErrorNamingIt) {
    try {
        readDbfFile("/no/existe/SOLUC.DBF");
        ADD_FAILURE() << "no error";
    } catch (const Error& error) {
        EXPECT_NE(std::string(error.what()).find("/no/existe/SOLUC.DBF"), std::string::npos);
    }
}

}  // namespace
}  // namespace toa::tables
