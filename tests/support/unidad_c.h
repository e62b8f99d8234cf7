#pragma once
#include <filesystem>
#include <vector>

#include "tests/support/environment.h"
#include "tests/support/scratch.h"

// Drive C: of a test, with C:\XTEMP there and empty, and a temporary folder of the test's own for
// its documents. Off Windows the drive is drive_c in that folder, made the process's WINEPREFIX
// while the object lives (the value before it is put back). On Windows the program knows no drive
// C: but the real one: C:\XTEMP itself is emptied first and removed at the end, with the folders
// the test made on the drive through enC; the tests that use it take turns (the ctest lock
// "unidad_c"). Its folder "estado" holds the run logs of
// the test's runs (XDG_STATE_HOME; LOCALAPPDATA on Windows), never the user's folder.
namespace toa::prueba {

class UnidadC {
  public:
    UnidadC();
    ~UnidadC();
    UnidadC(const UnidadC&) = delete;
    UnidadC& operator=(const UnidadC&) = delete;

    // The test's own folder, off drive C: on Windows.
    const std::filesystem::path& raiz() const { return carpeta_.path(); }
    // C:\XTEMP on the local file system.
    std::filesystem::path xtemp() const;
    // The local path of C:\`carpeta`, a folder name; on Windows it is removed with the object.
    std::filesystem::path enC(const std::filesystem::path& carpeta);
    // The folder the run logs of the test's runs are written in.
    std::filesystem::path registros() const;

  private:
    TemporaryFolder carpeta_;
#ifdef _WIN32
    std::vector<std::filesystem::path> carpetasEnC_;
#else
    ScopedVariable prefijo_;
#endif
    ScopedVariable estado_;
};

}  // namespace toa::prueba
