#include "export/codigo_unico.h"

#include "platform/ansi.h"
#include "platform/error.h"
#include "tables/dbase_table.h"

namespace toa::exportar {
namespace {

constexpr std::size_t kAnchoCodigo = 4;

}  // namespace

std::size_t HashSinCaso::operator()(std::string_view texto) const {
    return hashIgnoringCase(texto);
}

bool IgualSinCaso::operator()(std::string_view a, std::string_view b) const {
    return equalsIgnoringCase(a, b);
}

bool ListaCodigos::contiene(std::string_view texto) const {
    return codigos_.contains(texto);
}

void ListaCodigos::anadir(std::string_view texto, std::size_t titular) {
    codigos_.emplace(texto, titular);
}

std::optional<std::size_t> ListaCodigos::titular(std::string_view texto) const {
    const auto codigo = codigos_.find(texto);
    if (codigo == codigos_.end() || codigo->second == kSinTitular) return std::nullopt;
    return codigo->second;
}

void ListaCodigos::reservar(std::size_t codigos) {
    codigos_.reserve(codigos_.size() + codigos);
}

std::string CodigoUnico(std::string_view candidato, std::size_t longitudBase, ListaCodigos& lista,
                        std::size_t titular) {
    const std::string almacenado = tables::storedText(candidato, kAnchoCodigo);
    if (!lista.contiene(almacenado)) {
        lista.anadir(almacenado, titular);
        return std::string(candidato);
    }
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
            if (!lista.contiene(codigo)) {
                lista.anadir(codigo, titular);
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
