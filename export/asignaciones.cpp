#include "export/asignaciones.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "exchange/exchange_document.h"
#include "export/fila.h"
#include "export/numero_item.h"
#include "export/pasos.h"
#include "platform/conversion.h"
#include "tables/definitions.h"

namespace toa::exportar {
namespace {

constexpr int kSesionesSencillas = 13;
// The item of a subject that holds its minutes.
constexpr std::size_t kMinutos = 4;

// The task keys a subject's name chooses.
constexpr std::string_view kClaveBiblioteca = "286", kClaveGuardia = "281", kClaveOtra = "156";

// Whether `texto` holds `palabra`, written in capitals, with its letters a to z read as capitals.
bool contieneEnMayusculas(std::string_view texto, std::string_view palabra) {
    const auto igual = [](char c, char letra) {
        return (c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c) == letra;
    };
    return std::search(texto.begin(), texto.end(), palabra.begin(), palabra.end(), igual) !=
           texto.end();
}

}  // namespace

// The tables are searched by their fields as read back, so an index built once finds what a walk
// from the first row would: all group rows of a course in table order, and the first task row
// of a task key.
GruposPorCurso gruposPorCurso(const tables::Table& GRUPOST) {
    const std::size_t claveCurso = GRUPOST.fieldIndex("CLAVECURSO"),
                      abrev = GRUPOST.fieldIndex("ABREV"), nivel = GRUPOST.fieldIndex("NIVEL"),
                      curso = GRUPOST.fieldIndex("CURSO"), grupo = GRUPOST.fieldIndex("GRUPO");
    GruposPorCurso indice;
    for (std::size_t fila = 0; fila < GRUPOST.recordCount(); ++fila) {
        indice[GRUPOST.asString(fila, claveCurso)].push_back(
            {GRUPOST.asString(fila, abrev), GRUPOST.asString(fila, nivel),
             GRUPOST.asString(fila, curso), GRUPOST.asString(fila, grupo)});
    }
    return indice;
}

CodigosDeTareas codigosDeTareas(const tables::Table& ASIGNOMT) {
    const std::size_t codTarea = ASIGNOMT.fieldIndex("CODTAREA"), cod = ASIGNOMT.fieldIndex("COD");
    CodigosDeTareas codigos;
    for (std::size_t fila = 0; fila < ASIGNOMT.recordCount(); ++fila) {
        codigos.try_emplace(ASIGNOMT.asString(fila, codTarea), ASIGNOMT.asString(fila, cod));
    }
    return codigos;
}

int horasAsignatura(std::string_view minutos) {
    if (minutos.empty()) return 1;
    const std::int64_t m = decimalInteger(minutos);
    const std::int64_t horas = m >= 0 ? (m + 59) / 60 : -(-m / 60);
    return horas < 1 ? 1 : static_cast<int>(horas);
}

std::string textoSesiones(int horas) {
    if (horas <= kSesionesSencillas) return std::string(static_cast<std::size_t>(horas), '1');
    return std::to_string(horas - kSesionesSencillas) + std::string(kSesionesSencillas, '1');
}

std::string_view claveTarea(std::string_view nombre) {
    if (contieneEnMayusculas(nombre, "BIBLIO")) return kClaveBiblioteca;
    if (contieneEnMayusculas(nombre, "GUARD")) return kClaveGuardia;
    return kClaveOtra;
}

std::size_t filasAsignaciones(const Entradas& materias, const GruposPorCurso& grupos) {
    std::size_t filas = 0;
    for (const exchange::Entry& entrada : materias) {
        if (!entrada.used()) continue;
        if (const auto delCurso = grupos.find(entrada.item(3)); delCurso != grupos.end())
            filas += delCurso->second.size();
    }
    return filas;
}

void CrearAsignaciones(const Entradas& materias, const GruposPorCurso& grupos,
                       const CodigosDeTareas& tareas, HallazgosExportacion& hallazgos,
                       tables::Table& ASIGT, const Bloques& bloques) {
    // Each group's row of every subject of its course: the fields are found once, not per row.
    const auto campo = [&](std::string_view nombre) { return ASIGT.fieldIndex(nombre); };
    const std::size_t casig = campo("CASIG"), cgrup = campo("CGRUP"), nivel = campo("NIVEL"),
                      curso = campo("CURSO"), grupo = campo("GRUPO"), horasCampo = campo("HORAS"),
                      sesionesCampo = campo("SESIONES"), clave = campo("CLAVE"),
                      claveCurso = campo("CLAVECURSO"), ctarea = campo("CTAREA");
    const std::string elementoMinutos = std::to_string(kMinutos + 1);  // as messages count items
    // The code of each task key, looked up once: there are only three keys.
    std::array<std::pair<std::string_view, const std::string*>, 3> codigosDeClave{};
    for (std::size_t i = 0;
         const std::string_view claveDeTarea : {kClaveBiblioteca, kClaveGuardia, kClaveOtra}) {
        const auto tarea = tareas.find(claveDeTarea);
        codigosDeClave[i++] = {claveDeTarea, tarea != tareas.end() ? &tarea->second : nullptr};
    }
    tables::Table filaModelo(tables::ASIGT);
    for (const exchange::Entry& entrada : materias) {
        if (!entrada.used()) continue;
        const auto delCurso = grupos.find(entrada.item(3));
        // A subject of a course without groups yields nothing, not even a minutes error.
        if (delCurso == grupos.end()) {
            if (hallazgos.reune())
                hallazgos.sinGrupos(entradaDe(exchange::kMaterias, entrada),
                                    std::string(entrada.item(3)));
            continue;
        }
        const std::optional<int> deMinutos = numeroDeItem(
            [&] { return entradaDe(exchange::kMaterias, entrada); }, entrada.place, elementoMinutos,
            [&] { return horasAsignatura(entrada.item(kMinutos)); }, hallazgos);
        if (!deMinutos) continue;
        const int horas = *deMinutos;
        const std::string sesiones = textoSesiones(horas);
        const std::string_view claveDeTarea = claveTarea(entrada.item(1));
        const std::string* tarea = nullptr;
        for (const auto& [deClave, codigo] : codigosDeClave) {
            if (deClave == claveDeTarea) tarea = codigo;
        }
        // The subject's fields are set once in a row of its own, which each group's row copies
        // with the group's fields set; CPROF, CAULA and TURNO stay empty.
        filaModelo.clearRecords();
        Fila fila(filaModelo);
        fila.texto(casig, entrada.item(2))
            .numero(horasCampo, horas)
            .texto(sesionesCampo, sesiones)
            .texto(clave, entrada.item(0))
            .texto(claveCurso, entrada.item(3));
        if (tarea != nullptr) fila.texto(ctarea, *tarea);
        for (const GrupoDeCurso& delGrupo : delCurso->second) {
            fila.texto(cgrup, delGrupo.abrev)
                .texto(nivel, delGrupo.nivel)
                .texto(curso, delGrupo.curso)
                .texto(grupo, delGrupo.grupo);
            ASIGT.appendRecord(filaModelo.record(0));
        }
        bloques.tras(ASIGT);
    }
}

}  // namespace toa::exportar
