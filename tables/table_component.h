#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "tables/dbase_table.h"

// A table component, as the import run holds nine: bound to a folder and a table name, opened for
// exclusive use. While open, another process cannot open the same table for exclusive use
// (advisory lock off Windows, share mode on Windows) and gets an Error naming the table.
namespace toa::tables {

class TableComponent {
  public:
    // `folder` on the local file system (tablesFolder()), `tableName` without extension.
    TableComponent(std::filesystem::path folder, std::string tableName);
    ~TableComponent();
    TableComponent(const TableComponent&) = delete;
    TableComponent& operator=(const TableComponent&) = delete;

    // Opening an open table has no further effect. A missing file, a table in use or a bad file
    // raises an Error naming the table.
    void open();
    void close();

    // The rows read when the table was opened, in record order; an Error naming the table when
    // it is closed.
    const Table& table() const;

  private:
    struct Open;

    std::filesystem::path folder_;
    std::string tableName_;
    std::unique_ptr<Open> open_;
};

}  // namespace toa::tables
