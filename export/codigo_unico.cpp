#include "export/codigo_unico.h"

#include "platform/ansi.h"
#include "platform/error.h"
#include "tables/dbase_table.h"

namespace toa::exportar {
namespace {

constexpr std::size_t kAnchoCodigo = 4;

// The low bits of a text's hash: they choose its slot, and they are all the table keeps.
std::uint32_t hashDe(std::string_view texto) {
    return static_cast<std::uint32_t>(hashIgnoringCase(texto));
}

}  // namespace

std::size_t HashSinCaso::operator()(std::string_view texto) const {
    return hashIgnoringCase(texto);
}

bool IgualSinCaso::operator()(std::string_view a, std::string_view b) const {
    return equalsIgnoringCase(a, b);
}

std::size_t ListaCodigos::ranura(std::string_view texto, std::uint32_t hash) const {
    const std::size_t mascara = ranuras_.size() - 1;
    for (std::size_t i = hash & mascara;; i = (i + 1) & mascara) {
        const Ranura& r = ranuras_[i];
        if (r.codigo == kLibre) return i;
        if (r.hash != hash) continue;
        const Codigo& codigo = codigos_[r.codigo - 1];
        if (equalsIgnoringCase(std::string_view(texto_).substr(codigo.desde, codigo.largo), texto))
            return i;
    }
}

void ListaCodigos::crecer(std::size_t codigos) {
    // At most half the slots taken, so that a search meets a free one soon. Every code added
    // asks; nearly always there is room.
    if (!ranuras_.empty() && ranuras_.size() >= 2 * codigos) return;
    std::size_t ranuras = 16;
    while (ranuras < 2 * codigos) ranuras *= 2;
    if (ranuras <= ranuras_.size()) return;
    std::vector<Ranura> nuevas(ranuras, Ranura{kLibre, 0});
    for (const Ranura& vieja : ranuras_) {
        if (vieja.codigo == kLibre) continue;
        std::size_t r = vieja.hash & (ranuras - 1);
        while (nuevas[r].codigo != kLibre) r = (r + 1) & (ranuras - 1);
        nuevas[r] = vieja;
    }
    ranuras_.swap(nuevas);
}

bool ListaCodigos::anadir(std::string_view texto, std::size_t titular) {
    crecer(codigos_.size() + 1);
    const std::uint32_t hash = hashDe(texto);
    Ranura& r = ranuras_[ranura(texto, hash)];
    if (r.codigo != kLibre) return false;
    codigos_.push_back({texto_.size(), texto.size(), titular});
    texto_.append(texto);
    r = {static_cast<std::uint32_t>(codigos_.size()), hash};
    return true;
}

std::optional<std::size_t> ListaCodigos::titular(std::string_view texto) const {
    if (ranuras_.empty()) return std::nullopt;
    const Ranura& r = ranuras_[ranura(texto, hashDe(texto))];
    if (r.codigo == kLibre || codigos_[r.codigo - 1].titular == kSinTitular) return std::nullopt;
    return codigos_[r.codigo - 1].titular;
}

void ListaCodigos::anticipar(std::string_view texto) const {
    if (!ranuras_.empty()) __builtin_prefetch(&ranuras_[hashDe(texto) & (ranuras_.size() - 1)]);
}

void ListaCodigos::reservar(std::size_t codigos) {
    codigos_.reserve(codigos_.size() + codigos);
    crecer(codigos_.size() + codigos);
}

std::string CodigoUnico(std::string_view candidato, std::size_t longitudBase, ListaCodigos& lista,
                        std::size_t titular) {
    const std::string almacenado = tables::storedText(candidato, kAnchoCodigo);
    if (lista.anadir(almacenado, titular)) return std::string(candidato);
    // The codes with numbers of one count of digits all start with the same piece of the base;
    // the first number not known to be taken is kept per piece and count, so that bases sharing
    // a piece share what their searches found.
    const std::string_view base = candidato.substr(0, longitudBase);
    int desde = 1;
    for (std::size_t digitos = 1; digitos <= kAnchoCodigo; ++digitos) {
        const int hasta = desde * 10;  // the first number of more digits
        const std::string_view pieza = base.substr(0, kAnchoCodigo - digitos);
        std::string clave(pieza);
        clave += static_cast<char>('0' + digitos);
        auto siguiente = lista.siguienteNumero_.find(clave);
        if (siguiente == lista.siguienteNumero_.end())
            siguiente = lista.siguienteNumero_.emplace(std::move(clave), desde).first;
        for (int k = siguiente->second; k < hasta; ++k) {
            std::string codigo = std::string(pieza) + std::to_string(k);
            if (lista.anadir(codigo, titular)) {
                siguiente->second = k + 1;
                return codigo;
            }
        }
        siguiente->second = hasta;
        desde = hasta;
    }
    throw Error("No queda ningún código corto libre para '" + utf8FromAnsi(candidato) +
                "': los números del 1 al 9999 ya están dados");
}

}  // namespace toa::exportar
