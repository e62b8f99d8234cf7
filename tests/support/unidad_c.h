#pragma once
#include <filesystem>

#include "tests/support/environment.h"
#include "tests/support/scratch.h"

// Drive C: of a test: a temporary folder with drive_c/XTEMP, made the process's WINEPREFIX while it
// lives (the value before it is put back); its folder "estado" holds the run logs
// (XDG_STATE_HOME).
namespace toa::prueba {

class UnidadC {
  public:
    UnidadC();

    const std::filesystem::path& raiz() const { return carpeta_.path(); }
    std::filesystem::path xtemp() const { return raiz() / "drive_c" / "XTEMP"; }
    std::filesystem::path registros() const { return raiz() / "estado" / "transorbeta"; }

  private:
    TemporaryFolder carpeta_;
    ScopedVariable prefijo_;
    // The run logs of the test's runs stay in its folder, not the user's.
    ScopedVariable estado_;
};

}  // namespace toa::prueba
