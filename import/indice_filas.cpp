/*
 * Maps the text of one or two fields of a table's rows to the first row that holds them, using
 * open addressing over an array of 64-bit slots whose size is a power of two. clave hashes the
 * texts once into a 32-bit tag. hueco probes linearly from tag & mask, passes over slots whose tag
 * differs, and reads a row's fields only when the tags match. anadir and reservar keep at most
 * three quarters of the slots taken and grow them through ampliar, which moves slots by their
 * stored tag without reading any row. anadirTodas reads keys a batch at a time so their slot
 * fetches overlap, and anticipar and anticiparFila do the same for lookups.
 */
#include "import/indice_filas.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/error.h"

namespace toa::importar {
namespace {

// The low half of a slot holds the row number plus one; the upper half holds the key's tag.
constexpr std::uint64_t kMascaraFila = 0xffffffffULL;
// The bytes the processor brings from memory at once.
constexpr std::size_t kLinea = 64;

// The tag kept in a slot's upper 32 bits, compared with Clave::etiqueta before any row is read.
std::uint32_t etiquetaDe(std::uint64_t hueco) {
    return static_cast<std::uint32_t>(hueco >> 32);
}

// Codes of a few characters: eight bytes at a time, each text's length mixed in so that where
// the pair splits matters.
std::uint64_t mezclar(std::uint64_t h, std::string_view texto) {
    constexpr std::uint64_t kPrimo = 0xbf58476d1ce4e5b9ULL;
    // Mixing in the length before the bytes gives different values for "ab" + "c" and "a" + "bc",
    // though their joined bytes are the same.
    h = (h ^ texto.size()) * kPrimo;
    std::size_t i = 0;
    for (; i + 8 <= texto.size(); i += 8) {
        std::uint64_t bloque;
        std::memcpy(&bloque, texto.data() + i, 8);
        h = (h ^ bloque) * kPrimo;
        h ^= h >> 31;
    }
    // The 1 to 7 trailing bytes are packed little-endian into a zero-filled word, read from the
    // last byte down; for "abc" the word is 0x636261.
    if (i < texto.size()) {
        std::uint64_t bloque = 0;
        for (std::size_t j = texto.size(); j-- > i;)
            bloque = bloque << 8 | static_cast<unsigned char>(texto[j]);
        h = (h ^ bloque) * kPrimo;
        h ^= h >> 31;
    }
    return h;
}

}  // namespace

IndiceFilas::IndiceFilas(const tables::Table& tabla, std::size_t campo)
    : tabla_(tabla), campo_(campo), huecos_(16, 0) {}

IndiceFilas::IndiceFilas(const tables::Table& tabla, std::size_t campo, std::size_t segundo)
    : tabla_(tabla), campo_(campo), segundo_(segundo), huecos_(16, 0) {}

IndiceFilas::Clave IndiceFilas::clave(std::string_view primero, std::string_view segundo) {
    const std::uint64_t h = mezclar(mezclar(0x9e3779b97f4a7c15ULL, primero), segundo);
    // The tag is the upper 32 bits of the 64-bit product, so every bit of the mixed hash reaches
    // it, including the low bits that place the slot.
    return {primero, segundo, static_cast<std::uint32_t>((h * 0x94d049bb133111ebULL) >> 32)};
}

void IndiceFilas::anticipar(const Clave& clave) const {
    // Only the home slot is fetched, though the probe may go past it; the mask works because the
    // slot count stays a power of two (16, then doubled or set by reservar).
    __builtin_prefetch(&huecos_[clave.etiqueta & (huecos_.size() - 1)]);
}

void IndiceFilas::anticiparFila(const Clave& clave) const {
    const std::uint32_t etiqueta = clave.etiqueta;
    const std::size_t mascara = huecos_.size() - 1;
    // This stops at the first tag match without comparing keys, so a colliding tag may fetch
    // another row, at the cost of one wasted fetch. A free slot ends the chain: the key is absent
    // and nothing is fetched.
    for (std::size_t i = etiqueta & mascara; huecos_[i] != 0; i = (i + 1) & mascara) {
        if (etiquetaDe(huecos_[i]) == etiqueta) {
            // A record may straddle lines: the key and the values read may lie in any of them.
            const std::string_view fila = tabla_.record((huecos_[i] & kMascaraFila) - 1);
            // Fetches every 64-byte step from the record's start and then its last byte, so the
            // line holding the end is fetched even when the start falls mid-line.
            for (std::size_t linea = 0; linea < fila.size(); linea += kLinea)
                __builtin_prefetch(fila.data() + linea);
            __builtin_prefetch(fila.data() + fila.size() - 1);
            return;
        }
    }
}

bool IndiceFilas::esClave(std::size_t fila, std::string_view primero,
                          std::string_view segundo) const {
    // One buffer serves both fields, so the first text is compared before the second read can
    // overwrite it.
    std::string copia;
    if (tabla_.text(fila, campo_, copia) != primero) return false;
    return !segundo_ || tabla_.text(fila, *segundo_, copia) == segundo;
}

std::size_t IndiceFilas::hueco(const Clave& clave) const {
    const std::size_t mascara = huecos_.size() - 1;
    // The loop ends because at most three quarters of the slots are ever taken, which leaves a
    // free slot to stop at.
    for (std::size_t i = clave.etiqueta & mascara;; i = (i + 1) & mascara) {
        const Hueco ocupado = huecos_[i];
        if (ocupado == 0) return i;
        if (etiquetaDe(ocupado) == clave.etiqueta &&
            esClave((ocupado & kMascaraFila) - 1, clave.primero, clave.segundo))
            return i;
    }
}

// `huecos` slots (a power of two), each taken one placed again by the hash it keeps.
void IndiceFilas::ampliar(std::size_t huecos) {
    std::vector<Hueco> antiguos(huecos, 0);
    antiguos.swap(huecos_);
    const std::size_t mascara = huecos_.size() - 1;
    for (const Hueco ocupado : antiguos) {
        if (ocupado == 0) continue;
        // Placement uses the stored tag, just as hueco starts its probe, so moving slots reads no
        // row.
        std::size_t i = etiquetaDe(ocupado) & mascara;
        while (huecos_[i] != 0) i = (i + 1) & mascara;
        huecos_[i] = ocupado;
    }
}

// At most three quarters of the slots taken keeps the runs of taken slots short.
bool IndiceFilas::caben(std::size_t filas, std::size_t huecos) {
    // With the first 16 slots, 12 rows fit (48 <= 48) and the 13th forces 32 slots.
    return 4 * filas <= 3 * huecos;
}

void IndiceFilas::reservar(std::size_t filas) {
    std::size_t huecos = huecos_.size();
    while (!caben(filas, huecos)) huecos *= 2;
    if (huecos > huecos_.size()) ampliar(huecos);
}

std::size_t IndiceFilas::anadir(std::size_t fila) {
    std::string copiaPrimero;
    std::string copiaSegundo;
    const std::string_view primero = tabla_.text(fila, campo_, copiaPrimero);
    const std::string_view segundo = segundo_ ? tabla_.text(fila, *segundo_, copiaSegundo) : "";
    return anadir(fila, clave(primero, segundo));
}

void IndiceFilas::leerLote(Lote& lote, std::size_t desde, std::size_t hasta) const {
    for (std::size_t fila = desde; fila < hasta; ++fila) {
        ClaveLeida& leida = lote[fila - desde];
        try {
            const std::string_view primero = tabla_.text(fila, campo_, leida.copiaPrimero);
            const std::string_view segundo =
                segundo_ ? tabla_.text(fila, *segundo_, leida.copiaSegundo) : "";
            leida.clave = clave(primero, segundo);
            anticipar(*leida.clave);
        } catch (const Error&) {
            leida.clave.reset();
        }
    }
}

std::size_t IndiceFilas::anadir(std::size_t fila, const Clave& nueva) {
    // Growth is checked before probing, because ampliar moves the slot the probe would find.
    if (!caben(ocupados_ + 1, huecos_.size())) ampliar(2 * huecos_.size());
    const std::size_t i = hueco(nueva);
    // On a duplicate key the stored row wins, since it is earlier in record order, and the count
    // is unchanged.
    if (huecos_[i] != 0) return (huecos_[i] & kMascaraFila) - 1;
    // Storing fila + 1 keeps zero free to mark an empty slot.
    huecos_[i] = (static_cast<std::uint64_t>(nueva.etiqueta) << 32) | (fila + 1);
    ++ocupados_;
    return fila;
}

std::optional<std::size_t> IndiceFilas::buscar(const Clave& clave) const {
    const std::size_t i = hueco(clave);
    if (huecos_[i] == 0) return std::nullopt;
    return (huecos_[i] & kMascaraFila) - 1;
}

}  // namespace toa::importar
