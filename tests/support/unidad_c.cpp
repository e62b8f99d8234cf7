/*
 * Sets up drive C: for a test on each platform. On Windows it empties the real C:\XTEMP at start
 * and, at the end, removes it with every folder handed out by enC. Elsewhere it points WINEPREFIX
 * at the test's own folder, whose drive_c stands for the drive. Either way the run-log variable
 * points into that folder's estado.
 */
#include "tests/support/unidad_c.h"

#include <system_error>

namespace toa::prueba {

namespace fs = std::filesystem;

#ifdef _WIN32

UnidadC::UnidadC()
    : carpeta_("unidad"), estado_("LOCALAPPDATA", (carpeta_.path() / "estado").string()) {
    fs::remove_all(xtemp());
    fs::create_directories(xtemp());
}

UnidadC::~UnidadC() {
    // The error_code overloads report a failure here instead of throwing out of a destructor.
    std::error_code ignored;
    fs::remove_all(xtemp(), ignored);
    for (const fs::path& carpeta : carpetasEnC_) fs::remove_all(carpeta, ignored);
}

fs::path UnidadC::xtemp() const {
    return "C:\\XTEMP";
}

fs::path UnidadC::registros() const {
    return raiz() / "estado" / "TransOrbetaArdel" / "registro";
}

fs::path UnidadC::enC(const fs::path& carpeta) {
    carpetasEnC_.push_back(fs::path("C:\\") / carpeta);
    return carpetasEnC_.back();
}

#else

UnidadC::UnidadC()
    : carpeta_("unidad"),
      prefijo_("WINEPREFIX", carpeta_.path().string()),
      estado_("XDG_STATE_HOME", (carpeta_.path() / "estado").string()) {
    fs::create_directories(xtemp());
}

UnidadC::~UnidadC() = default;

fs::path UnidadC::xtemp() const {
    return raiz() / "drive_c" / "XTEMP";
}

fs::path UnidadC::registros() const {
    return raiz() / "estado" / "transorbeta";
}

fs::path UnidadC::enC(const fs::path& carpeta) {
    return raiz() / "drive_c" / carpeta;
}

#endif

}  // namespace toa::prueba
