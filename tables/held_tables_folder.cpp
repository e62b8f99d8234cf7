/*
 * Locks the tables folder on construction, then undoes any replacement a killed run left
 * half-done.
 */
#include "tables/held_tables_folder.h"

#include <string>

#include "platform/journaled_replacement.h"
#include "platform/paths.h"

namespace toa::tables {

HeldTablesFolder::HeldTablesFolder()
    : folder_(tablesFolder()), lock_(folder_, std::string(kTablesFolder)) {
    recoverReplacement(folder_);
}

}  // namespace toa::tables
