/*
 * Builds the export's reports from the findings: a Spanish text for a person and a JSON document
 * for a program. Document texts, held as 8-bit text, pass through utf8FromAnsi where they reach
 * the output, while motivo and mensaje, already UTF-8, go out as they are. textoHallazgos writes
 * the four sections in a fixed order and is shared by the check report and the run report, so both
 * tell the findings in the same words.
 */
#include "export/informe.h"

#include <functional>
#include <vector>

#include "platform/ansi.h"
#include "platform/json.h"

namespace toa::exportar {
namespace {

std::string nombrada(const EntradaDocumento& e) {
    // An empty list marks an unknown entry, such as the titular of a renumbering whose holder was
    // not found.
    if (e.lista.empty()) return "(desconocida)";
    // The key and name are added only when not empty, e.g. "MATERIAS, línea 57, clave «MAT»
    // (Matemáticas)".
    std::string texto = e.lista + ", línea " + std::to_string(e.linea);
    if (!e.clave.empty()) texto += ", clave «" + utf8FromAnsi(e.clave) + "»";
    if (!e.nombre.empty()) texto += " (" + utf8FromAnsi(e.nombre) + ")";
    return texto;
}

// A section header gives the count or "ninguno", then one line per finding indented by two spaces:
// three omitted entries give "Entradas omitidas: 3" and three lines.
template <class Hallazgo, class Lista>
void seccion(std::string& out, std::string_view titulo, const Lista& lista,
             const std::function<std::string(const Hallazgo&)>& linea) {
    out += std::string(titulo) + ": ";
    if (lista.empty()) {
        out += "ninguno\n";
        return;
    }
    out += std::to_string(lista.size()) + "\n";
    for (const Hallazgo& h : lista) out += "  " + linea(h) + "\n";
}

// All four fields are written even when empty, so every entry object carries the same keys.
void jsonEntrada(JsonWriter& j, const EntradaDocumento& e) {
    j.beginObject()
        .key("lista")
        .value(e.lista)
        .key("linea")
        .value(static_cast<std::int64_t>(e.linea))
        .key("clave")
        .value(utf8FromAnsi(e.clave))
        .key("nombre")
        .value(utf8FromAnsi(e.nombre))
        .endObject();
}

// Right-aligned in `ancho` characters, counted as a person counts them (UTF-8).
std::string columna(std::string_view texto, std::size_t ancho) {
    std::size_t caracteres = 0;
    // Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), that is, the characters:
    // "después" has 8 bytes and 7 characters, so a width of 9 adds 2 spaces.
    for (const char c : texto) caracteres += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    // A text wider than `ancho` gets no padding and is not cut.
    return std::string(ancho > caracteres ? ancho - caracteres : 0, ' ') + std::string(texto);
}

}  // namespace

std::string textoHallazgos(const HallazgosExportacion& h) {
    std::string out;
    seccion<CodigoRenumerado>(
        out, "Códigos renumerados por coincidir", h.renumerados(), [](const CodigoRenumerado& r) {
            return nombrada(r.entrada) + ": quería «" + utf8FromAnsi(r.pedido) + "», recibe «" +
                   utf8FromAnsi(r.dado) + "»; «" + utf8FromAnsi(r.pedido) + "» es de " +
                   nombrada(r.titular);
        });
    seccion<EntradaOmitida>(out, "Entradas omitidas", h.omitidas(), [](const EntradaOmitida& o) {
        return nombrada(o.entrada) + ": " + o.motivo;
    });
    seccion<AsignaturaSinGrupos>(out, "Asignaturas cuyo curso no tiene grupos (sin filas en ASIGT)",
                                 h.sinGrupos(), [](const AsignaturaSinGrupos& s) {
                                     return nombrada(s.entrada) + ": curso «" +
                                            utf8FromAnsi(s.curso) + "»";
                                 });
    // The message is printed alone because it already names the list, line and item.
    seccion<ErrorDeDato>(out, "Errores de datos que detienen la exportación", h.erroresDeDato(),
                         [](const ErrorDeDato& e) { return e.mensaje; });
    return out;
}

std::string textoComprobacion(std::string_view documento, const ComprobacionExportacion& c) {
    std::string out = "Comprobación de la exportación de " + std::string(documento) +
                      " (no se escribe nada)\n\nTablas de C:\\XTEMP:\n";
    // The header uses the same column widths as each table row below it.
    out += "  tabla       " + columna("ahora", 7) + columna("después", 9) + columna("nuevas", 8) +
           columna("quitadas", 9) + columna("cambiadas", 10) + "\n";
    for (const CambiosTabla& t : c.tablas) {
        std::string nombre = t.tabla;
        // The name is padded to 12 characters, or cut to 12 when longer, to keep the columns
        // aligned.
        nombre.resize(12, ' ');
        // "-" stands for a table whose file does not exist yet.
        out += "  " + nombre + columna(t.existe ? std::to_string(t.filasAhora) : "-", 7) +
               columna(std::to_string(t.filasDespues), 9) + columna(std::to_string(t.anadidas), 8) +
               columna(std::to_string(t.quitadas), 9) + columna(std::to_string(t.cambiadas), 10) +
               "\n";
    }
    out += "\n" + textoHallazgos(c.hallazgos) + "\n";
    out += c.fallaria() ? "La exportación fallaría: no cambiaría ninguna tabla.\n"
                        : "La exportación se haría sin errores.\n";
    return out;
}

std::string jsonComprobacion(std::string_view documento, const ComprobacionExportacion& c) {
    JsonWriter j;
    // "correcta" is the negation of fallaria, the same test that picks the last line of the text
    // report.
    j.beginObject().key("documento").value(documento).key("correcta").value(!c.fallaria());
    j.key("tablas").beginArray();
    for (const CambiosTabla& t : c.tablas) {
        j.beginObject()
            .key("tabla")
            .value(t.tabla)
            .key("existe")
            .value(t.existe)
            .key("filasAhora")
            .value(static_cast<std::int64_t>(t.filasAhora))
            .key("filasDespues")
            .value(static_cast<std::int64_t>(t.filasDespues))
            .key("anadidas")
            .value(static_cast<std::int64_t>(t.anadidas))
            .key("quitadas")
            .value(static_cast<std::int64_t>(t.quitadas))
            .key("cambiadas")
            .value(static_cast<std::int64_t>(t.cambiadas))
            .endObject();
    }
    // The finding arrays follow the order of the text report's sections.
    j.endArray().key("renumerados").beginArray();
    for (const CodigoRenumerado& r : c.hallazgos.renumerados()) {
        j.beginObject().key("entrada");
        jsonEntrada(j, r.entrada);
        j.key("pedido").value(utf8FromAnsi(r.pedido)).key("dado").value(utf8FromAnsi(r.dado));
        j.key("titular");
        jsonEntrada(j, r.titular);
        j.endObject();
    }
    j.endArray().key("omitidas").beginArray();
    for (const EntradaOmitida& o : c.hallazgos.omitidas()) {
        j.beginObject().key("entrada");
        jsonEntrada(j, o.entrada);
        // The reason is already UTF-8 and goes out without conversion.
        j.key("motivo").value(o.motivo).endObject();
    }
    j.endArray().key("sinGrupos").beginArray();
    for (const AsignaturaSinGrupos& s : c.hallazgos.sinGrupos()) {
        j.beginObject().key("entrada");
        jsonEntrada(j, s.entrada);
        j.key("curso").value(utf8FromAnsi(s.curso)).endObject();
    }
    j.endArray().key("errores").beginArray();
    for (const ErrorDeDato& e : c.hallazgos.erroresDeDato()) {
        j.beginObject().key("entrada");
        jsonEntrada(j, e.entrada);
        j.key("elemento").value(e.elemento).key("mensaje").value(e.mensaje).endObject();
    }
    j.endArray().endObject();
    // The trailing newline ends the output like the text reports.
    return j.text() + "\n";
}

std::string textoEjecucion(std::string_view documento, const ExportSummary* resumen,
                           std::string_view fallo, const HallazgosExportacion& hallazgos) {
    std::string out = "Exportación de " + std::string(documento) + "\n\n";
    // A null `resumen` marks a failed run, reported by `fallo`; the findings are appended in both
    // cases.
    if (resumen) {
        out += "Tablas escritas en C:\\XTEMP:\n";
        for (const auto& [tabla, filas] : *resumen) {
            // Singular only for exactly one row; zero rows read "0 filas".
            out +=
                "  " + tabla + ": " + std::to_string(filas) + (filas == 1 ? " fila\n" : " filas\n");
        }
    } else {
        out += "La exportación ha fallado: " + std::string(fallo) + "\n";
    }
    return out + "\n" + textoHallazgos(hallazgos);
}

}  // namespace toa::exportar
