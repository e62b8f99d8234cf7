/*
 * Caches readings of one field by the cell's raw bytes in a small open-addressed table. huecos_
 * holds positions plus one into guardadas_, and lectura finds or adds a cell's entry. texto and
 * entero each fill their own half of that entry on first use. The vectors are mutable, so the
 * const readers can fill them.
 */
#include "import/lecturas_repetidas.h"

namespace toa::importar {

LecturasRepetidas::LecturasRepetidas(const tables::Table& tabla, std::size_t campo)
    : tabla_(tabla), campo_(campo), huecos_(kHuecos, 0) {
    // Reserved in full so push_back never reallocates, and the pointers lectura returns stay
    // valid.
    guardadas_.reserve(kMaximo);
}

LecturasRepetidas::Lectura* LecturasRepetidas::lectura(std::size_t fila) const {
    const tables::Field& campo = tabla_.fields()[campo_];
    const std::string_view celda = tabla_.record(fila).substr(campo.offset, campo.length);
    // A few bytes hashed eight at a time, as the indexes hash their keys.
    std::size_t i = IndiceFilas::clave(celda).etiqueta & (kHuecos - 1);
    // Linear probing always meets a free slot, since at most half the slots are taken.
    for (; huecos_[i] != 0; i = (i + 1) & (kHuecos - 1)) {
        Guardada& guardada = guardadas_[huecos_[i] - 1];
        if (guardada.celda == celda) return &guardada.lectura;
    }
    if (guardadas_.size() >= kMaximo) return nullptr;
    guardadas_.push_back({std::string(celda), {}});
    huecos_[i] = static_cast<std::uint32_t>(guardadas_.size());
    return &guardadas_.back().lectura;
}

std::string LecturasRepetidas::texto(std::size_t fila) const {
    Lectura* const kept = lectura(fila);
    if (kept == nullptr) return tabla_.asString(fila, campo_);
    // Stored only after asString returns, so a cell whose reading throws stores nothing.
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
