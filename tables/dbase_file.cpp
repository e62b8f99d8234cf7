#include "tables/dbase_file.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <ctime>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <system_error>

#include "platform/error.h"
#include "platform/paths.h"
#include "tables/table_bytes.h"
#include "tables/table_files.h"

namespace toa::tables {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kHeaderSize = 32;
constexpr std::size_t kDescriptorSize = 32;
constexpr std::size_t kNameBytes = 11;  // ten characters and a NUL
constexpr std::size_t kMaxFields = 255;
constexpr char kHeaderEnd = 0x0D;
constexpr char kEndOfData = 0x1A;
constexpr unsigned char kDbase3 = 0x03;
constexpr unsigned char kDbase2 = 0x02;
// The language driver that dBase readers agree means Windows-1252.
constexpr unsigned char kWindows1252Driver = 0x03;

// dBase III, IV and V, with or without memo or SQL parts, and FoxPro: the same header and
// field descriptors. FoxPro adds its backlink after the field list, inside the header length.
constexpr std::array<unsigned char, 12> kReadableVersions = {0x03, 0x04, 0x05, 0x30, 0x31, 0x43,
                                                             0x63, 0x83, 0x8B, 0xCB, 0xF5, 0xFB};

std::uint32_t littleEndian(std::string_view bytes, std::size_t at, std::size_t size) {
    std::uint32_t value = 0;
    for (std::size_t i = size; i-- > 0;)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

void putLittleEndian(std::string& out, std::size_t at, std::uint32_t value, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i, value >>= 8)
        out[at + i] = static_cast<char>(value & 0xFF);
}

std::string hexByte(unsigned char value) {
    constexpr char kDigits[] = "0123456789ABCDEF";
    return std::string("0x") + kDigits[value >> 4] + kDigits[value & 0x0F];
}

[[noreturn]] void unwritable(const Table& table, const std::string& reason) {
    throw Error("No se puede escribir la tabla " + table.name() + ": " + reason);
}

std::string headerOf(const Table& table, std::size_t recordCount) {
    const std::vector<Field>& fields = table.fields();
    if (fields.empty()) unwritable(table, "no tiene campos");
    if (fields.size() > kMaxFields) unwritable(table, "tiene más de 255 campos");
    if (table.recordLength() > std::numeric_limits<std::uint16_t>::max())
        unwritable(table, "sus registros miden más de 65535 bytes");
    if (recordCount > std::numeric_limits<std::uint32_t>::max())
        unwritable(table, "tiene demasiados registros");

    const std::size_t headerLength = kHeaderSize + fields.size() * kDescriptorSize + 1;
    std::string header(headerLength, '\0');
    header[0] = static_cast<char>(kDbase3);
    const std::time_t now = std::time(nullptr);
    std::tm today{};
#ifdef _WIN32
    localtime_s(&today, &now);
#else
    localtime_r(&now, &today);
#endif
    header[1] = static_cast<char>(today.tm_year % 256);  // years since 1900
    header[2] = static_cast<char>(today.tm_mon + 1);
    header[3] = static_cast<char>(today.tm_mday);
    putLittleEndian(header, 4, static_cast<std::uint32_t>(recordCount), 4);
    putLittleEndian(header, 8, static_cast<std::uint32_t>(headerLength), 2);
    putLittleEndian(header, 10, static_cast<std::uint32_t>(table.recordLength()), 2);
    // Byte 28 stays 0: the table has no production index.
    header[29] = static_cast<char>(kWindows1252Driver);

    for (std::size_t i = 0; i < fields.size(); ++i) {
        const Field& field = fields[i];
        if (field.name.empty() || field.name.size() >= kNameBytes ||
            field.name.find('\0') != std::string::npos)
            unwritable(table, "el nombre de campo «" + field.name + "» no tiene de 1 a 10 letras");
        const std::size_t at = kHeaderSize + i * kDescriptorSize;
        header.replace(at, field.name.size(), field.name);
        header[at + 11] = field.type;
        // FoxPro readers take the field's place in the record from here; dBase ignores it.
        putLittleEndian(header, at + 12, static_cast<std::uint32_t>(field.offset), 4);
        header[at + 16] = static_cast<char>(field.length);
        header[at + 17] = static_cast<char>(field.decimals);
    }
    header[headerLength - 1] = kHeaderEnd;
    return header;
}

bool readable(unsigned char version) {
    return std::find(kReadableVersions.begin(), kReadableVersions.end(), version) !=
           kReadableVersions.end();
}

// The bytes of a file already in memory.
class BytesInMemory : public TableBytes {
  public:
    explicit BytesInMemory(std::string_view bytes) : bytes_(bytes) {}
    std::uint64_t size() const override { return bytes_.size(); }
    void read(std::uint64_t at, std::span<char> out) const override {
        bytes_.copy(out.data(), out.size(), static_cast<std::size_t>(at));
    }

  private:
    std::string_view bytes_;
};

// Records are read this many bytes at a time, in whole records.
constexpr std::size_t kChunkBytes = 64 * 1024;

class Reader {
  public:
    Reader(const TableBytes& bytes, std::string_view fileName) : bytes_(bytes), file_(fileName) {}

    // Whatever the header claims, nothing is read or kept beyond the bytes the file has: the
    // header is judged against the file's size before any record is read.
    Table read(std::string tableName) {
        const std::uint64_t size = bytes_.size();
        if (size < kHeaderSize) bad("está incompleto (" + std::to_string(size) + " bytes)");
        const std::string start = part(0, kHeaderSize);
        const auto version = static_cast<unsigned char>(start[0]);
        if (version == kDbase2)
            throw Error("El archivo " + std::string(file_) +
                        " es una tabla de dBase II, formato que este programa no lee");
        if (!readable(version)) bad("versión de dBase desconocida (" + hexByte(version) + ")");

        const std::uint32_t count = littleEndian(start, 4, 4);
        const std::uint32_t headerLength = littleEndian(start, 8, 2);
        const std::uint32_t recordLength = littleEndian(start, 10, 2);
        if (headerLength < kHeaderSize + 1)
            bad("la longitud de la cabecera (" + std::to_string(headerLength) +
                ") es menor que la de una cabecera vacía");
        if (headerLength > size)
            bad("la cabecera (" + std::to_string(headerLength) + " bytes) no cabe en el archivo (" +
                std::to_string(size) + " bytes)");

        std::vector<Field> fieldList = fields(part(0, headerLength));
        std::optional<Table> table;
        try {
            table.emplace(std::move(tableName), std::move(fieldList));
        } catch (const Error& error) {
            std::string reason = error.what();  // "El campo ...", here inside a sentence
            reason[0] = 'e';
            bad(reason);
        }
        const std::size_t used = table->recordLength();
        if (used > recordLength)
            bad("sus campos y la marca de borrado (" + std::to_string(used) +
                " bytes) no caben en el registro (" + std::to_string(recordLength) + " bytes)");

        // The file holds exactly the records its header counts, and at most the end-of-data
        // marker after them. A shorter file lost records (a crash while it was written), a
        // longer one holds something the count does not cover: either way the count cannot be
        // trusted, and the table is refused rather than read in part.
        const std::uint64_t end = headerLength + static_cast<std::uint64_t>(count) * recordLength;
        if (end > size)
            bad("está truncado o su número de registros (" + std::to_string(count) +
                ") no concuerda con su tamaño (" + std::to_string(size) + " bytes)");
        const std::uint64_t rest = size - end;
        if (rest == 1 && part(end, 1)[0] != kEndOfData)
            bad("tras el último registro hay un byte que no es la marca de fin de datos");
        if (rest > 1)
            bad("tiene " + std::to_string(rest) +
                " bytes de más tras el último registro: su número de registros (" +
                std::to_string(count) + ") no concuerda con su tamaño");

        table->setRecords(records(headerLength, count, recordLength, used));
        return std::move(*table);
    }

  private:
    [[noreturn]] void bad(const std::string& reason) const {
        throw Error("El archivo " + std::string(file_) +
                    " no es una tabla dBase válida: " + reason);
    }

    // `length` bytes from `at`, which the caller has found within the file.
    std::string part(std::uint64_t at, std::size_t length) const {
        std::string bytes(length, '\0');
        bytes_.read(at, bytes);
        return bytes;
    }

    std::vector<Field> fields(std::string_view header) const {
        std::vector<Field> result;
        std::size_t at = kHeaderSize;
        while (true) {
            if (at >= header.size()) bad("la lista de campos no termina dentro de la cabecera");
            if (header[at] == kHeaderEnd) break;
            if (at + kDescriptorSize >= header.size())
                bad("la lista de campos no termina dentro de la cabecera");
            if (result.size() == kMaxFields) bad("tiene más de 255 campos");
            const std::string_view descriptor = header.substr(at, kDescriptorSize);
            const std::string_view nameBytes = descriptor.substr(0, kNameBytes);
            const std::string_view name = nameBytes.substr(0, nameBytes.find('\0'));
            if (name.empty())
                bad("el campo " + std::to_string(result.size() + 1) + " no tiene nombre");
            result.push_back(Field{std::string(name), descriptor[11],
                                   static_cast<std::uint8_t>(descriptor[16]),
                                   static_cast<std::uint8_t>(descriptor[17]), 0});
            at += kDescriptorSize;
        }
        if (result.empty()) bad("no tiene campos");
        return result;
    }

    // The records not deleted, each cut to its fields. They are read a chunk at a time and
    // judged as they come, so that a file of anything but records ends at its first one, and
    // counted before any room is taken for them, so that the room is what the records seen
    // need, never what the header claims. They are then read again into room of exactly their
    // size, which is neither copied nor left behind as it would be if it grew.
    std::string records(std::uint64_t from, std::uint32_t count, std::size_t recordLength,
                        std::size_t used) const {
        std::size_t live = 0;
        eachChunk(from, count, recordLength, [&](std::string_view chunk) {
            for (std::size_t at = 0; at < chunk.size(); at += recordLength)
                live += chunk[at] == ' ' ? 1 : 0;
        });
        std::string kept;
        kept.reserve(live * used);
        eachChunk(from, count, recordLength, [&](std::string_view chunk) {
            for (std::size_t at = 0; at < chunk.size(); at += recordLength) {
                if (chunk[at] == ' ') kept.append(chunk.substr(at, used));
            }
        });
        return kept;
    }

    // The records a chunk at a time, each record's deletion flag judged.
    template <class Take>
    void eachChunk(std::uint64_t from, std::uint32_t count, std::size_t recordLength,
                   Take take) const {
        const std::size_t perChunk = std::max<std::size_t>(1, kChunkBytes / recordLength);
        std::string chunk;
        for (std::uint32_t first = 0; first < count;) {
            const std::size_t inChunk = std::min<std::size_t>(perChunk, count - first);
            chunk.resize(inChunk * recordLength);
            bytes_.read(from + static_cast<std::uint64_t>(first) * recordLength, chunk);
            for (std::size_t i = 0; i < inChunk; ++i) {
                const char flag = chunk[i * recordLength];
                if (flag != ' ' && flag != '*')
                    bad("el registro " + std::to_string(first + i + 1) +
                        " no empieza por una marca de borrado");
            }
            take(std::string_view(chunk));
            first += static_cast<std::uint32_t>(inChunk);
        }
    }

    const TableBytes& bytes_;
    std::string_view file_;
};

}  // namespace

void writeDbf(const Table& table, std::ostream& out) {
    const std::string header = headerOf(table, table.recordCount());
    out.write(header.data(), static_cast<std::streamsize>(header.size()));
    const std::string_view records = table.records();
    out.write(records.data(), static_cast<std::streamsize>(records.size()));
    out.put(kEndOfData);
}

Table readDbf(std::string_view bytes, std::string_view name) {
    return readDbf(bytes, name, std::string(name));
}

Table readDbf(std::string_view bytes, std::string_view fileName, std::string tableName) {
    return readDbf(BytesInMemory(bytes), fileName, std::move(tableName));
}

Table readDbf(const TableBytes& bytes, std::string_view fileName, std::string tableName) {
    return Reader(bytes, fileName).read(std::move(tableName));
}

Table readDbfFile(const fs::path& path) {
    const std::string tableName = path.stem().string();
    const HeldFile file(path, tableName);
    return readDbf(file, path.string(), tableName);
}

TablesReplacement::TablesReplacement(const fs::path& folder, const std::vector<std::string>& names)
    : folder_(folder), names_(names), replacement_(folder) {
    // Every old file is held while the new ones are written, so that no program takes one
    // meanwhile, and a table in use refuses the whole replacement before anything is written.
    for (const std::string& name : names_) {
        const std::vector<fs::path> existing = entriesNamed(folder_, name + ".DBF");
        targets_.push_back(existing.empty() ? folder_ / (name + ".DBF") : existing.front());
        if (!existing.empty()) held_.push_back(std::make_unique<HeldFile>(targets_.back(), name));
    }
}

TablesReplacement::~TablesReplacement() = default;

void TablesReplacement::write(const Table& table) {
    write(table, table.recordCount(), [&](std::ostream& out) {
        const std::string_view records = table.records();
        out.write(records.data(), static_cast<std::streamsize>(records.size()));
    });
}

void TablesReplacement::write(const Table& shape, std::size_t records,
                              const std::function<void(std::ostream&)>& writeRecords) {
    const auto name = std::find(names_.begin(), names_.end(), shape.name());
    if (name == names_.end())
        throw Error("La tabla " + shape.name() + " no es de las que se reemplazan");
    replacement_.stage(
        targets_[static_cast<std::size_t>(name - names_.begin())], [&](std::ostream& out) {
            const std::string header = headerOf(shape, records);
            out.write(header.data(), static_cast<std::streamsize>(header.size()));
            const std::streamoff start = out.tellp();
            writeRecords(out);
            if (out &&
                out.tellp() - start != static_cast<std::streamoff>(records * shape.recordLength()))
                unwritable(shape,
                           "sus registros no son los " + std::to_string(records) + " anunciados");
            out.put(kEndOfData);
        });
}

void TablesReplacement::commit() {
    replacement_.commit();
    held_.clear();
    // The new headers name no production index, so an index left behind would never be opened
    // with them: a failed deletion is harmless and not reported.
    for (const std::string& name : names_) {
        for (const fs::path& index : entriesNamed(folder_, name + ".MDX")) {
            std::error_code ignored;
            fs::remove(index, ignored);
        }
    }
}

void replaceTables(const fs::path& folder, const std::vector<const Table*>& tables) {
    std::vector<std::string> names;
    for (const Table* table : tables) names.push_back(table->name());
    TablesReplacement replacement(folder, names);
    for (const Table* table : tables) replacement.write(*table);
    replacement.commit();
}

void replaceTable(const fs::path& folder, const Table& table) {
    replaceTables(folder, {&table});
}

}  // namespace toa::tables
