#pragma once
#include <cstddef>
#include <filesystem>
#include <functional>
#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/journaled_replacement.h"
#include "tables/dbase_table.h"
#include "tables/table_bytes.h"

// The dBase file format: writes dBase III+ files, reads the dBase III/IV/V and FoxPro files a
// timetabling program writes. A file that is not right raises an Error naming it.
namespace toa::tables {

void writeDbf(const Table& table, std::ostream& out);
// `name` names the table in messages (for instance the file's path).
Table readDbf(std::string_view bytes, std::string_view name);
// The same, with the file named in messages about its format and the table named as its
// readers know it ("SOLUC") in messages about fields.
Table readDbf(std::string_view bytes, std::string_view fileName, std::string tableName);
// The same on a file's bytes read a part at a time: the header is judged against the file's size
// before any record is read, each record is judged as it is read, and no more is kept than the
// file holds, so a huge file that is no table is refused after its first record.
Table readDbf(const TableBytes& bytes, std::string_view fileName, std::string tableName);
// The file held for exclusive use while it is read (see HeldFile); the table is named after the
// file without its extension.
Table readDbfFile(const std::filesystem::path& path);

// The re-create rule: the table's .DBF in `folder` replaced atomically by the new content (a
// reader sees the old table or the whole new one), then its stale .MDX deleted. A table that
// another program holds for exclusive use is not replaced: Error naming it.
void replaceTable(const std::filesystem::path& folder, const Table& table);

// The same for several tables at once, as one change: every table is replaced or none is, whether
// the replacement fails at any step or the run is killed at any instant (JournaledReplacement);
// a table in use refuses it before anything is written. The run holds the folder
// (HeldTablesFolder).
void replaceTables(const std::filesystem::path& folder, const std::vector<const Table*>& tables);

class HeldFile;

// The same change with each table written as soon as it is complete, so that none need be kept
// until the last is built. The tables named are held from the start: one in use refuses the change
// before anything is written. What is written is removed unless commit() is reached.
class TablesReplacement {
  public:
    TablesReplacement(const std::filesystem::path& folder, const std::vector<std::string>& names);
    ~TablesReplacement();
    TablesReplacement(const TablesReplacement&) = delete;
    TablesReplacement& operator=(const TablesReplacement&) = delete;

    // The new content of the table of that name, one of those named.
    void write(const Table& table);
    // The same for a table too large to be kept whole: the table of `shape`'s name and fields,
    // with `records` records that `writeRecords` writes in the file's layout. An Error when it
    // writes another number of them.
    void write(const Table& shape, std::size_t records,
               const std::function<void(std::ostream&)>& writeRecords);
    // Every table written replaces its file, or none does; then the stale .MDX files go.
    void commit();

  private:
    std::filesystem::path folder_;
    std::vector<std::string> names_;
    std::vector<std::filesystem::path> targets_;
    std::vector<std::unique_ptr<HeldFile>> held_;
    JournaledReplacement replacement_;
};

}  // namespace toa::tables
