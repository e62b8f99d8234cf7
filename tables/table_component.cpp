/*
 * Opens a table on demand by finding its .DBF file in the folder, holding it for exclusive use and
 * reading all its rows at once. The hold and the rows live together in one Open object, so close
 * or destruction releases the file and drops the rows in one step.
 */
#include "tables/table_component.h"

#include <utility>
#include <vector>

#include "platform/error.h"
#include "platform/paths.h"
#include "tables/dbase_file.h"
#include "tables/table_files.h"

namespace toa::tables {

struct TableComponent::Open {
    // `file` is declared before `table`, so the file is held before readDbf reads through it.
    Open(const std::filesystem::path& path, const std::string& name)
        : file(path, name), table(readDbf(file, path.string(), name)) {}

    HeldFile file;
    Table table;
};

TableComponent::TableComponent(std::filesystem::path folder, std::string tableName)
    : folder_(std::move(folder)), tableName_(std::move(tableName)) {}

TableComponent::~TableComponent() = default;

void TableComponent::open() {
    if (open_) return;
    const std::string fileName = tableName_ + ".DBF";
    const std::vector<std::filesystem::path> found = entriesNamed(folder_, fileName);
    if (found.empty())
        throw Error("No existe la tabla " + tableName_ + " (" + (folder_ / fileName).string() +
                    ")");
    // The first entry found is the one opened.
    open_ = std::make_unique<Open>(found.front(), tableName_);
}

void TableComponent::close() {
    open_.reset();
}

const Table& TableComponent::table() const {
    if (!open_) throw Error("La tabla " + tableName_ + " no está abierta");
    return open_->table;
}

}  // namespace toa::tables
