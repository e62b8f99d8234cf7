#pragma once
#include <string_view>

// The names of the exchange document: the export reads its lists by them, and the import writes
// the result block back with them.
namespace toa::exchange {

// The document element and its element of lists, which the import replaces by the result block.
inline constexpr std::string_view kServicio = "SERVICIO";
inline constexpr std::string_view kSalidas = "SALIDAS";
// A list, and an entry of a list, named by its attribute "seq".
inline constexpr std::string_view kListasal = "listasal";
inline constexpr std::string_view kSeq = "seq";
// An item of an entry, named by its attribute "dato" where the reader needs a name.
inline constexpr std::string_view kSalida = "salida";
inline constexpr std::string_view kDato = "dato";

// The lists the export reads.
inline constexpr std::string_view kMaterias = "MATERIAS";
inline constexpr std::string_view kTareas = "TAREAS";
inline constexpr std::string_view kProfesores = "PROFESORES";
inline constexpr std::string_view kAulas = "AULAS";
inline constexpr std::string_view kCursos = "CURSOS";
inline constexpr std::string_view kGrupos = "GRUPOS";
inline constexpr std::string_view kIntervalos = "INTERVALOS";

// The result block: the status block and its items, then an entry per teacher ("EMP_1", ...)
// with its items and an entry per session ("TRAMO_1", ...) with the session's items.
inline constexpr std::string_view kError = "ERROR";
inline constexpr std::string_view kCnError = "CN_ERROR";
inline constexpr std::string_view kTeError = "TE_ERROR";
inline constexpr std::string_view kRegistrosRecuperados = "REGISTROS RECUPERADOS";
inline constexpr std::string_view kEntradaProfesor = "EMP_";
inline constexpr std::string_view kXEmpleado = "X_EMPLEADO";
inline constexpr std::string_view kFTomapos = "F_TOMAPOS";
inline constexpr std::string_view kEntradaSesion = "TRAMO_";
inline constexpr std::string_view kXActividad = "X_ACTIVIDAD";
inline constexpr std::string_view kNDiasemana = "N_DIASEMANA";
inline constexpr std::string_view kXTramo = "X_TRAMO";
inline constexpr std::string_view kXDepcentro = "X_DEPCENTRO";
inline constexpr std::string_view kXMateriaomc = "X_MATERIAOMC";
inline constexpr std::string_view kXUnidad = "X_UNIDAD";

}  // namespace toa::exchange
