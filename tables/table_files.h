#pragma once
#include <filesystem>
#include <string>
#include <string_view>

// Holding a table file for exclusive use. Shared by the table components, which read a table,
// and by the re-create rule, which replaces it; both find the file with entriesNamed (paths.h).
namespace toa::tables {

// A table file open for exclusive use until destroyed. Off Windows an advisory lock (flock,
// which also keeps two holders apart inside one process); on Windows a share mode. Another
// holder makes the constructor raise "La tabla X está en uso por otro programa".
class HeldFile {
  public:
    HeldFile(const std::filesystem::path& path, std::string_view tableName);
    ~HeldFile();
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

    // The whole file as it is now.
    std::string readAll() const;

  private:
    std::filesystem::path path_;
    std::string tableName_;
#ifdef _WIN32
    void* handle_;
#else
    int fd_;
#endif
};

}  // namespace toa::tables
