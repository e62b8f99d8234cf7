#include "import/import_run.h"

namespace toa::importar {

std::string nombreResultado(const std::string& archivoXML) {
    // Windows itself takes '/' for '\', so "C:/datos/centro.xml" names its folder too.
    const std::size_t corte = archivoXML.find_last_of("\\:/");
    const std::size_t nombre = corte == std::string::npos ? 0 : corte + 1;
    return archivoXML.substr(0, nombre) + "ResultadoOrbeta" + archivoXML.substr(nombre);
}

}  // namespace toa::importar
