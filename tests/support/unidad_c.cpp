#include "tests/support/unidad_c.h"

namespace toa::prueba {

UnidadC::UnidadC() : carpeta_("unidad"), prefijo_("WINEPREFIX", carpeta_.path().string()) {
    std::filesystem::create_directories(xtemp());
}

}  // namespace toa::prueba
