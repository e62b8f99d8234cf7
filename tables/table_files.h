#pragma once
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "tables/table_bytes.h"

// Holding a table file for exclusive use. Shared by the table components, which read a table,
// and by the re-create rule, which replaces it; both find the file with entriesNamed (paths.h).
namespace toa::tables {

// A table file open for exclusive use until destroyed, and read through while held. Only a
// regular file is a table: a pipe, a device or a folder of the table's name is refused at once
// ("La tabla X (ruta) no es un archivo normal"), without waiting on it. Off Windows the hold is an
// advisory lock (flock, which also keeps two holders apart inside one process); on Windows a
// share mode. Another holder makes the constructor raise "La tabla X está en uso por otro
// programa".
class HeldFile : public TableBytes {
  public:
    HeldFile(const std::filesystem::path& path, std::string_view tableName);
    ~HeldFile() override;
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

    // The size the file had when it was opened: reads never go past it, whatever it grows to.
    std::uint64_t size() const override { return size_; }
    void read(std::uint64_t at, std::span<char> out) const override;

  private:
    std::filesystem::path path_;
    std::string tableName_;
    std::uint64_t size_ = 0;
#ifdef _WIN32
    void* handle_;
#else
    int fd_;
#endif
};

}  // namespace toa::tables
