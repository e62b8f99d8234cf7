#pragma once
#include <filesystem>

#include "platform/folder_lock.h"

namespace toa::tables {

// C:\XTEMP for the length of one run: no other run of this program, in this or another process,
// uses the folder meanwhile, and a replacement of tables that a killed run left half-done is
// undone before any table is read or written. The per-table holds that keep the timetabling
// program out come on top of it.
class HeldTablesFolder {
  public:
    // "No existe la carpeta C:\XTEMP (...)" when it is missing; "La carpeta C:\XTEMP está en uso
    // por otra exportación o importación" when another run holds it.
    HeldTablesFolder();
    const std::filesystem::path& path() const { return folder_; }

  private:
    std::filesystem::path folder_;
    FolderLock lock_;
};

}  // namespace toa::tables
