#include "import/lecturas_repetidas.h"

namespace toa::importar {

LecturasRepetidas::LecturasRepetidas(const tables::Table& tabla, std::size_t campo)
    : tabla_(tabla), campo_(campo) {}

LecturasRepetidas::Lectura* LecturasRepetidas::lectura(std::size_t fila) const {
    const tables::Field& campo = tabla_.fields()[campo_];
    const std::string_view celda = tabla_.record(fila).substr(campo.offset, campo.length);
    if (const auto hallada = lecturas_.find(celda); hallada != lecturas_.end())
        return &hallada->second;
    if (lecturas_.size() >= kMaximo) return nullptr;
    return &lecturas_.try_emplace(std::string(celda)).first->second;
}

std::string LecturasRepetidas::texto(std::size_t fila) const {
    Lectura* const kept = lectura(fila);
    if (kept == nullptr) return tabla_.asString(fila, campo_);
    if (!kept->texto) kept->texto = tabla_.asString(fila, campo_);
    return *kept->texto;
}

std::int32_t LecturasRepetidas::entero(std::size_t fila) const {
    Lectura* const kept = lectura(fila);
    if (kept == nullptr) return tabla_.asInteger(fila, campo_);
    if (!kept->entero) kept->entero = tabla_.asInteger(fila, campo_);
    return *kept->entero;
}

}  // namespace toa::importar
