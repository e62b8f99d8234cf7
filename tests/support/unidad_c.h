#pragma once
#include <filesystem>

#include "tests/support/environment.h"
#include "tests/support/scratch.h"

// Drive C: of a test: a temporary folder with drive_c/XTEMP, made the process's WINEPREFIX while it
// lives (the value before it is put back).
namespace toa::prueba {

class UnidadC {
  public:
    UnidadC();

    const std::filesystem::path& raiz() const { return carpeta_.path(); }
    std::filesystem::path xtemp() const { return raiz() / "drive_c" / "XTEMP"; }

  private:
    TemporaryFolder carpeta_;
    ScopedVariable prefijo_;
};

}  // namespace toa::prueba
