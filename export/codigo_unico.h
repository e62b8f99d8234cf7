#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The short codes of the tables: four-character fields in which the timetabling program tells
// subjects, tasks, teachers, rooms and groups apart.
namespace toa::exportar {

// Texts compared without regard to letter case, as Windows-1252 letters fold, hashed the same
// way, so that a text is looked up as it is, without a folded copy of its own.
struct HashSinCaso {
    using is_transparent = void;
    std::size_t operator()(std::string_view texto) const;
};
struct IgualSinCaso {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
};

// A list of used codes: texts compared without regard to letter case, as Windows-1252 letters
// fold ('LENG' = 'leng', 'Ñ' = 'ñ', 'A' != 'Á'). Each code may name its holder, a number the
// caller gives (the entry it went to).
class ListaCodigos {
  public:
    static constexpr std::size_t kSinTitular = static_cast<std::size_t>(-1);

    // Adds `texto`, held by `titular`, unless the list has it: true when it was added. One
    // look-up both asks and adds.
    bool anadir(std::string_view texto, std::size_t titular = kSinTitular);
    // The holder of `texto`, when the list has it and it was given one.
    std::optional<std::size_t> titular(std::string_view texto) const;
    // Room for `codigos` codes, so that a list of known length fills without rehashing.
    void reservar(std::size_t codigos);
    // Brings toward the processor the slot a look-up of `texto` starts at: a run of look-ups
    // asks for it a few texts ahead, so that its wait on memory overlaps the work between.
    void anticipar(std::string_view texto) const;

  private:
    friend std::string CodigoUnico(std::string_view candidato, std::size_t longitudBase,
                                   ListaCodigos& lista, std::size_t titular);

    struct Codigo {
        std::size_t desde;  // in texto_
        std::size_t largo;
        std::size_t titular;
    };
    // A slot of the table: the code's place + 1 (kLibre when free) and the low bits of its hash,
    // which tell most codes apart without a look at their texts.
    struct Ranura {
        std::uint32_t codigo;
        std::uint32_t hash;
    };
    static constexpr std::uint32_t kLibre = 0;

    // The slot of `texto`: the one that holds it, or the free one where it would go.
    std::size_t ranura(std::string_view texto, std::uint32_t hash) const;
    void crecer(std::size_t codigos);

    // The codes' texts one after the other, the codes in the order added, and a table of open
    // addressing over them: a few large blocks rather than a node per code.
    std::string texto_;
    std::vector<Codigo> codigos_;
    std::vector<Ranura> ranuras_;
    // Per piece of a base and count of digits, the first number not known to be taken: codes
    // only ever become taken, so a search can start there.
    std::unordered_map<std::string, int, HashSinCaso, IgualSinCaso> siguienteNumero_;
};

// Codes clash when their stored forms are equal: what a four-character field gives back, the
// first four characters without trailing blanks. The code is the candidate itself when its
// stored form is free; otherwise, for k = 1, 2, 3 ..., the first min(longitudBase, 4 - digits
// of k) characters of the candidate followed by k, the first whose stored form is free. The
// stored form of the code joins the list, held by `titular`. An Error when no number up to 9999
// is free.
std::string CodigoUnico(std::string_view candidato, std::size_t longitudBase, ListaCodigos& lista,
                        std::size_t titular = ListaCodigos::kSinTitular);

}  // namespace toa::exportar
