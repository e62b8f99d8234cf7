#include "tests/support/unidad_c.h"

namespace toa::prueba {

UnidadC::UnidadC()
    : carpeta_("unidad"),
      prefijo_("WINEPREFIX", carpeta_.path().string()),
      estado_("XDG_STATE_HOME", (carpeta_.path() / "estado").string()) {
    std::filesystem::create_directories(xtemp());
}

}  // namespace toa::prueba
