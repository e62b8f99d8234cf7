/*
 * Turns an import's findings into readable reports. seccionesHallazgos groups them into three
 * titled sections in a fixed order, each with the word shown when it is empty. textoHallazgos
 * prints those sections, and textoComprobacion and textoEjecucion wrap them with the check's or
 * the run's counts. jsonComprobacion writes the same findings as one JSON object, and texts taken
 * from the tables pass through utf8FromAnsi before they are written.
 */
#include "import/informe.h"

#include "platform/ansi.h"
#include "platform/json.h"

namespace toa::importar {
namespace {

std::string codigos(const FilaSoluc& f) {
    // Each code is quoted so that empty or space-padded ones stay visible; DIA is written bare and
    // HORA as a number.
    return "ASIG «" + utf8FromAnsi(f.asig) + "», CODGRUPO «" + utf8FromAnsi(f.codgrupo) +
           "», TAREA «" + utf8FromAnsi(f.tarea) + "», AULA «" + utf8FromAnsi(f.aula) + "», DIA " +
           utf8FromAnsi(f.dia) + ", HORA " + std::to_string(f.hora);
}

std::string nombrada(const FilaNombrada& f) {
    return "registro " + std::to_string(f.registro) + " (PROF «" + utf8FromAnsi(f.prof) + "»; " +
           codigos(f.fila) + ")";
}

std::string unidas(const std::vector<std::string>& partes) {
    std::string texto;
    // The separator goes only between parts: {"ASIG", "AULA"} gives "ASIG, AULA".
    for (const std::string& parte : partes) texto += (texto.empty() ? "" : ", ") + parte;
    return texto;
}

void jsonFila(JsonWriter& j, const FilaNombrada& f) {
    j.beginObject()
        .key("registro")
        .value(static_cast<std::int64_t>(f.registro))
        .key("prof")
        .value(utf8FromAnsi(f.prof))
        .key("asig")
        .value(utf8FromAnsi(f.fila.asig))
        .key("codgrupo")
        .value(utf8FromAnsi(f.fila.codgrupo))
        .key("tarea")
        .value(utf8FromAnsi(f.fila.tarea))
        .key("aula")
        .value(utf8FromAnsi(f.fila.aula))
        .key("dia")
        .value(utf8FromAnsi(f.fila.dia))
        .key("hora")
        .value(static_cast<std::int64_t>(f.fila.hora))
        .endObject();
}

}  // namespace

std::vector<SeccionHallazgos> seccionesHallazgos(const HallazgosImportacion& h) {
    SeccionHallazgos sinCoincidencia{
        "Sesiones con códigos sin coincidencia en las tablas de la exportación", "ninguna", {}};
    for (const SesionSinCoincidencia& s : h.sinCoincidencia) {
        sinCoincidencia.lineas.push_back("SOLUC, " + nombrada(s.fila) + ": sin " +
                                         unidas(s.sinCoincidencia));
    }
    SeccionHallazgos desconocidos{"Profesores de SOLUC que no están en PROFT", "ninguno", {}};
    // Teacher names are written alone, one line for each entry in the list.
    for (const std::string& prof : h.profesoresDesconocidos)
        desconocidos.lineas.push_back("«" + utf8FromAnsi(prof) + "»");
    SeccionHallazgos omitidas{"Filas de SOLUC omitidas", "ninguna", {}};
    for (const FilaOmitida& o : h.omitidas)
        omitidas.lineas.push_back("SOLUC, " + nombrada(o.fila) + ": " + std::string(o.motivo));
    // The sections are returned in this order, and textoHallazgos prints them in it.
    return {std::move(sinCoincidencia), std::move(desconocidos), std::move(omitidas)};
}

std::string textoHallazgos(const HallazgosImportacion& h) {
    std::string out;
    for (const SeccionHallazgos& seccion : seccionesHallazgos(h)) {
        // The header shows the count, or the section's word when it is empty: "Filas de SOLUC
        // omitidas: ninguna", or ": 2" followed by two lines indented by two spaces.
        out += seccion.titulo + ": " +
               (seccion.lineas.empty() ? seccion.ninguno : std::to_string(seccion.lineas.size())) +
               "\n";
        for (const std::string& linea : seccion.lineas) out += "  " + linea + "\n";
    }
    return out;
}

std::string textoComprobacion(std::string_view documento, const HallazgosImportacion& h) {
    return "Comprobación de la importación de " + std::string(documento) +
           " (no se escribe nada)\n\nProfesores: " + std::to_string(h.profesores) +
           "\nSesiones: " + std::to_string(h.sesiones) + "\n\n" + textoHallazgos(h);
}

std::string jsonComprobacion(std::string_view documento, const HallazgosImportacion& h) {
    JsonWriter j;
    j.beginObject()
        .key("documento")
        .value(documento)
        .key("profesores")
        .value(static_cast<std::int64_t>(h.profesores))
        .key("sesiones")
        .value(static_cast<std::int64_t>(h.sesiones));
    // The arrays follow the text report's section order, and each unmatched session lists the
    // codes it lacks under "sin".
    j.key("sinCoincidencia").beginArray();
    for (const SesionSinCoincidencia& s : h.sinCoincidencia) {
        j.beginObject().key("fila");
        jsonFila(j, s.fila);
        j.key("sin").beginArray();
        // The missing codes are written as given, unlike the teachers' names below, which are
        // converted.
        for (const std::string& codigo : s.sinCoincidencia) j.value(codigo);
        j.endArray().endObject();
    }
    j.endArray().key("profesoresDesconocidos").beginArray();
    for (const std::string& prof : h.profesoresDesconocidos) j.value(utf8FromAnsi(prof));
    j.endArray().key("omitidas").beginArray();
    for (const FilaOmitida& o : h.omitidas) {
        j.beginObject().key("fila");
        jsonFila(j, o.fila);
        j.key("motivo").value(o.motivo).endObject();
    }
    j.endArray().endObject();
    // A trailing newline ends the output, as in the text reports.
    return j.text() + "\n";
}

std::string textoEjecucion(std::string_view documento, const ImportSummary* resumen,
                           std::string_view fallo, const HallazgosImportacion& hallazgos) {
    std::string out = "Importación de " + std::string(documento) + "\n\n";
    // Without a summary only the failure is reported, and the findings are not printed.
    if (resumen) {
        out += "Documento de resultado: " + resumen->resultado.string() +
               "\nProfesores: " + std::to_string(resumen->profesores) +
               "\nSesiones: " + std::to_string(resumen->sesiones) + "\n";
    } else {
        return out + "La importación ha fallado: " + std::string(fallo) + "\n";
    }
    return out + "\n" + textoHallazgos(hallazgos);
}

}  // namespace toa::importar
