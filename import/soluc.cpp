/*
 * Wraps the SOLUC table. Field positions are found once, and DIA and HORA are read through
 * LecturasRepetidas. The constructor chains each teacher's rows in record order through
 * siguiente_, which holds the next row of the same teacher or kNinguna. filasDe walks that chain
 * from the row porProfesor_ finds, while fila and esSesion read one row.
 */
#include "import/soluc.h"

namespace toa::importar {

Soluc::Soluc(const tables::Table& soluc)
    : soluc_(soluc),
      asig_(soluc.fieldIndex("ASIG")),
      codgrupo_(soluc.fieldIndex("CODGRUPO")),
      tarea_(soluc.fieldIndex("TAREA")),
      aula_(soluc.fieldIndex("AULA")),
      dias_(soluc, soluc.fieldIndex("DIA")),
      horas_(soluc, soluc.fieldIndex("HORA")),
      prof_(soluc.fieldIndex("PROF")),
      porProfesor_(soluc, prof_),
      siguiente_(soluc.recordCount(), kNinguna) {
    // The last row of each teacher so far, by the teacher's first row.
    std::vector<std::uint32_t> ultima(soluc.recordCount(), kNinguna);
    for (std::size_t fila = 0; fila < soluc.recordCount(); ++fila) {
        // The result is taken as the teacher's first row: for PROF A, B, A in rows 0 to 2, row 2
        // gets 0, so siguiente_[0] becomes 2 and ultima[0] moves to 2.
        const std::size_t primera = porProfesor_.anadir(fila);
        if (primera == fila)
            primeras_.push_back(fila);
        else
            siguiente_[ultima[primera]] = static_cast<std::uint32_t>(fila);
        ultima[primera] = static_cast<std::uint32_t>(fila);
    }
}

std::vector<std::size_t> Soluc::filasDe(std::string_view prof) const {
    std::vector<std::size_t> filas;
    // A teacher the index does not find gives no rows.
    for (std::optional<std::size_t> fila = porProfesor_.buscar(prof); fila;) {
        filas.push_back(*fila);
        const std::uint32_t siguiente = siguiente_[*fila];
        fila = siguiente == kNinguna ? std::nullopt : std::optional<std::size_t>(siguiente);
    }
    return filas;
}

bool Soluc::esSesion(std::size_t fila) const {
    return dias_.entero(fila) != 0;
}

void Soluc::anticipar(std::size_t fila) const {
    // Rows past the end are ignored, so callers may prefetch ahead without a bound check.
    if (fila >= soluc_.recordCount()) return;
    const std::string_view registro = soluc_.record(fila);
    __builtin_prefetch(registro.data());
    // The last byte as well, for a record that spans two cache lines.
    __builtin_prefetch(registro.data() + registro.size() - 1);
}

FilaSoluc Soluc::fila(std::size_t fila) const {
    return FilaSoluc{
        .asig = soluc_.asString(fila, asig_),
        .codgrupo = soluc_.asString(fila, codgrupo_),
        .tarea = soluc_.asString(fila, tarea_),
        .aula = soluc_.asString(fila, aula_),
        .dia = dias_.texto(fila),
        .hora = horas_.entero(fila),
    };
}

}  // namespace toa::importar
