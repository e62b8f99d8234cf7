// Elements written straight into a copied document must give the bytes the same elements give
// when appended to the tree and saved: the import's result block depends on it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <new>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/result_document.h"
#include "exchange/xml_copy.h"
#include "exchange/xml_document.h"
#include "platform/atomic_file.h"
#include "platform/error.h"
#include "tests/support/scratch.h"

namespace toa::xml {
namespace {

namespace fs = std::filesystem;

const fs::path kFixtures = fs::path(TOA_SOURCE_DIR) / "tests/exchange/fixtures";

// Reads in binary mode, so no line-end translation happens and the comparisons below are byte for
// byte.
std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One element of a block: `children` nested, or a text when it has none.
struct Elemento {
    std::string name;
    // With an empty attribute the element is written bare: `construir` skips setAttribute and
    // `escribir` calls the one-argument open.
    std::string attribute;  // none when empty
    std::string value;
    std::string text;
    std::vector<Elemento> children;
    // Chooses the writer call: true goes through ElementWriter::leaf with `text`, false through
    // open, children, close. `rama` sets it false even without children, so "vacio" is written as
    // open then close, while a leaf with empty text goes through leaf.
    bool leaf = true;
};

Elemento hoja(std::string name, std::string attribute, std::string value, std::string text) {
    return {std::move(name), std::move(attribute), std::move(value), std::move(text), {}, true};
}
Elemento rama(std::string name, std::string attribute, std::string value,
              std::vector<Elemento> children) {
    return {
        std::move(name), std::move(attribute), std::move(value), {}, std::move(children), false};
}

// Markup characters, line breaks and characters that ISO-8859-1 and UTF-16 treat differently.
const std::vector<Elemento> kBloque = {
    rama("ERROR", "", "",
         {hoja("salida", "dato", "CN_ERROR", "0"), hoja("salida", "dato", "TE_ERROR", "")}),
    rama("listasal", "seq", "EMP_1",
         {hoja("salida", "dato", "X", "a<b>&c\r\nd\te \"f' ñ € 𝄞"),
          rama("listasal", "seq", "q\"<&>\n\r\t'ñ€",
               {hoja("salida", "dato", "VACIO", ""), rama("vacio", "", "", {})})}),
};

// Builds the block through the tree, appending each node before filling it; a leaf gets setText
// even when its text is empty, so both paths are compared on empty texts too.
void construir(Document& doc, Node padre, const std::vector<Elemento>& bloque) {
    for (const Elemento& e : bloque) {
        Node nodo = doc.createElement(e.name);
        if (!e.attribute.empty()) nodo.setAttribute(e.attribute, e.value);
        if (e.leaf) nodo.setText(e.text);
        padre.appendChild(nodo);
        construir(doc, nodo, e.children);
    }
}

// The same block through the streaming writer; each open is matched by a close after its children,
// which the writer requires (see RechazaLoQueUnDocumentoNoPuedeLlevar).
void escribir(ElementWriter& escritor, const std::vector<Elemento>& bloque) {
    for (const Elemento& e : bloque) {
        if (e.leaf) {
            escritor.leaf(e.name, e.attribute, e.value, e.text);
            continue;
        }
        if (e.attribute.empty())
            escritor.open(e.name);
        else
            escritor.open(e.name, e.attribute, e.value);
        escribir(escritor, e.children);
        escritor.close();
    }
}

// Appends what `write` writes to the first element at `path` (names from the document element
// down, "*" for any).
class AppendAt final : public CopyEdits {
  public:
    AppendAt(std::vector<std::string> path, std::function<void(ElementWriter&)> write)
        : path_(std::move(path)), write_(std::move(write)) {}

    // Reset on each copy, so that a single object can drive several copies; `found_` limits the
    // append to the first matching element.
    void begin() override { found_ = false; }
    // `depth` is 1 for the document element: truncating `names_` to depth - 1 drops the names of
    // elements already closed, then the new name is pushed. Example with path {"S", "SALIDAS"}:
    // <S> gives names_ {S}, wrong length, Kept; the <SALIDAS> inside gives {S, SALIDAS}, matching,
    // AppendedTo.
    Element atStart(const StartTag& tag, int depth) override {
        names_.resize(static_cast<std::size_t>(depth - 1));
        names_.emplace_back(reinterpret_cast<const char*>(tag.localname));
        if (found_ || names_.size() != path_.size()) return Element::Kept;
        for (std::size_t i = 0; i < path_.size(); ++i) {
            if (path_[i] != "*" && path_[i] != names_[i]) return Element::Kept;
        }
        found_ = true;
        return Element::AppendedTo;
    }
    // The depth argument is not needed: the writer callback decides everything that is written.
    void appendTo(ElementWriter& writer, int) override { write_(writer); }

    // The same element for the tree.
    std::string xpath() const {
        std::string xpath;
        for (const std::string& name : path_) xpath += "/" + name;
        return xpath;
    }

  private:
    std::vector<std::string> path_;
    std::function<void(ElementWriter&)> write_;
    std::vector<std::string> names_;  // of the open elements
    bool found_ = false;
};

// Copies the document from memory, applying the edits, and returns the bytes written.
std::string copied(std::string_view document, AppendAt& edits) {
    std::ostringstream out;
    copyDocument(Source::memory(document, "d.xml"), out, edits);
    return std::move(out).str();
}

struct Caso {
    std::string nombre;
    std::string documento;
    std::vector<std::string> padre;  // the element the block goes into
};

// Cases covering indentation, declared and undeclared encodings, a comment that contains an
// element tag and must not be matched as <c/>, and mixed content where, of two SALIDAS, only the
// first receives the block.
std::vector<Caso> casos() {
    return {
        {"sangrado ISO-8859-1",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<SERVICIO>\n  <A>x</A>\n</SERVICIO>\n",
         {"SERVICIO"}},
        {"compacto, SALIDAS vacía al final",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><SERVICIO><A>x</A><SALIDAS/></SERVICIO>",
         {"SERVICIO", "SALIDAS"}},
        {"sin declaración", "<SERVICIO><SALIDAS/></SERVICIO>", {"SERVICIO", "SALIDAS"}},
        {"standalone y comentario",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"yes\"?>\n"
         "<!-- <c/> --><S><a><b><c/></b></a></S>",
         {"S", "a", "b", "c"}},
        {"contenido mixto", "<S>\n<SALIDAS>texto<x/></SALIDAS><SALIDAS/></S>", {"S", "SALIDAS"}},
    };
}

// One document in each encoding, with text the encodings treat differently.
std::vector<Caso> casosPorCodificacion() {
    // Every .xml fixture gets the block under its document element; each case is independent, so
    // the directory's order does not matter.
    std::vector<Caso> porCodificacion;
    for (const fs::directory_entry& archivo : fs::directory_iterator(kFixtures)) {
        if (archivo.path().extension() != ".xml") continue;
        porCodificacion.push_back(
            {archivo.path().filename().string(), readBytes(archivo.path()), {"*"}});
    }
    return porCodificacion;
}

TEST(EscrituraDirecta, DaLosMismosBytesQueElArbol) {
    std::vector<Caso> todos = casos();
    for (Caso& caso : casosPorCodificacion()) todos.push_back(std::move(caso));
    for (const Caso& caso : todos) {
        SCOPED_TRACE(caso.nombre);
        AppendAt edits(caso.padre, [](ElementWriter& escritor) { escribir(escritor, kBloque); });
        Document arbol;
        arbol.load(Source::memory(caso.documento, caso.nombre));
        // The tree side: load, then append the block to the first node matching the same path the
        // streaming copy uses.
        construir(arbol, arbol.selectNodes(edits.xpath()).at(0), kBloque);
        EXPECT_EQ(copied(caso.documento, edits), arbol.serialize());
    }
}

// Many elements: the pieces handed on in large blocks must join up exactly.
TEST(EscrituraDirecta, UnBloqueGrandeIgualQueElArbol) {
    // 5000 entries, each ending its text with "<" and its number, so escaping has to be right
    // across every boundary between the pieces handed on.
    std::vector<Elemento> grande;
    for (int i = 0; i < 5000; ++i) {
        grande.push_back(rama("listasal", "seq", "TRAMO_" + std::to_string(i),
                              {hoja("salida", "dato", "X", "ñ€<" + std::to_string(i))}));
    }
    const std::vector<std::pair<const char*, std::string>> documentos = {
        {"UTF-8", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><S><SALIDAS/></S>"},
        {"ISO-8859-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><S><SALIDAS/></S>"},
        {"UTF-16", readBytes(kFixtures / "utf16le-bom.xml")},
    };
    for (const auto& [nombre, documento] : documentos) {
        SCOPED_TRACE(nombre);
        Document arbol;
        arbol.load(Source::memory(documento, nombre));
        construir(arbol, arbol.documentElement(), grande);
        // The lambda captures `grande` by reference, which works because it only runs inside
        // `copied` on this iteration.
        AppendAt edits({"*"}, [&](ElementWriter& escritor) { escribir(escritor, grande); });
        EXPECT_EQ(copied(documento, edits), arbol.serialize());
    }
}

TEST(EscrituraDirecta, RechazaLoQueUnDocumentoNoPuedeLlevar) {
    // Each writer misuse must surface from the copy as XmlError: bad characters or names, and
    // unbalanced open/close calls, caught even when the open is simply never closed.
    const std::vector<std::pair<const char*, void (*)(ElementWriter&)>> rechazos = {
        {"carácter de control en un texto",
         [](ElementWriter& w) { w.leaf("salida", "dato", "X", "a\x01"); }},
        {"UTF-8 inválido en un atributo", [](ElementWriter& w) { w.open("e", "a", "\xC3"); }},
        {"nombre de elemento inválido", [](ElementWriter& w) { w.open("1e"); }},
        {"nombre de atributo inválido", [](ElementWriter& w) { w.leaf("e", "a b", "", ""); }},
        {"cerrar sin abrir", [](ElementWriter& w) { w.close(); }},
        {"dejar un elemento abierto", [](ElementWriter& w) { w.open("e"); }},
    };
    for (const auto& [nombre, escribirMal] : rechazos) {
        SCOPED_TRACE(nombre);
        AppendAt edits({"*"}, escribirMal);
        EXPECT_THROW(copied("<S/>", edits), XmlError);
    }
}

// A failure halfway, a text the document cannot carry or memory running out, leaves an earlier
// file whole, and no temporary file beside it; memory running out is said so, never
// std::bad_alloc.
TEST(EscrituraDirecta, UnFalloAMitadNoTocaElArchivo) {
    // The target already holds "anterior"; after every failure it must still hold exactly that.
    const prueba::TemporaryFolder temporal("escritura-directa");
    const fs::path& carpeta = temporal.path();
    const fs::path archivo = carpeta / "resultado.xml";
    std::ofstream(archivo, std::ios::binary) << "anterior";

    struct Fallo {
        std::function<void(ElementWriter&)> ultimo;
        // Compared as a prefix via rfind(..., 0) == 0, so the rest of the message can vary.
        std::string mensaje;  // its beginning
    };
    // A text the writer refuses, and std::bad_alloc thrown from inside the callback; the latter
    // must come out as XmlError naming the source s.xml.
    const Fallo fallos[] = {
        {[](ElementWriter& escritor) { escritor.leaf("salida", "dato", "X", "\x02"); },
         "El texto de «salida»"},
        {[](ElementWriter&) { throw std::bad_alloc(); },
         "No hay memoria suficiente para cargar el documento XML s.xml"},
    };
    for (const Fallo& fallo : fallos) {
        SCOPED_TRACE(fallo.mensaje);
        AppendAt edits({"S", "SALIDAS"}, [&](ElementWriter& escritor) {
            // 100000 leaves first, so the failure comes after a large amount of output rather than
            // at the start.
            for (int i = 0; i < 100000; ++i) escritor.leaf("salida", "dato", "X", "relleno");
            fallo.ultimo(escritor);
        });
        try {
            writeFileAtomically(archivo, [&](std::ostream& out) {
                copyDocument(Source::memory("<S><SALIDAS/></S>", "s.xml"), out, edits);
            });
            ADD_FAILURE() << "no XmlError";
        } catch (const XmlError& error) {
            EXPECT_EQ(std::string(error.what()).rfind(fallo.mensaje, 0), 0u) << error.what();
        }
        EXPECT_EQ(readBytes(archivo), "anterior");
        // Only the original file remains in the folder, so no temporary file is left behind.
        EXPECT_EQ(std::distance(fs::directory_iterator(carpeta), fs::directory_iterator()), 1);
    }
}

// The import's result document, copied as it is read, against libxml2's own saving of the tree
// with the same changes: the first /SERVICIO/SALIDAS removed, a new SALIDAS appended last, and
// the block appended to the first SALIDAS left.
std::string arbolResultado(std::string_view documento) {
    Document doc;
    doc.load(Source::memory(documento, "d.xml"));
    Node raiz = doc.documentElement();
    // Removes the first SALIDAS, then appends an empty one last; selectSingleNode("SALIDAS") then
    // takes the first SALIDAS left, so in "dos SALIDAS sangradas" the old second SALIDAS gets the
    // block after <viejo/> and the new one stays empty.
    raiz.removeChild(doc.selectNodes("/SERVICIO/SALIDAS").at(0));
    raiz.appendChild(doc.createElement("SALIDAS"));
    construir(doc, raiz.selectSingleNode("SALIDAS"), kBloque);
    return doc.serialize();
}

std::string copiaResultado(std::string_view documento) {
    std::ostringstream out;
    // The streaming side: writeResultDocument copies the document and calls the lambda to write
    // the block.
    exchange::writeResultDocument(Source::memory(documento, "d.xml"), out,
                                  [](ElementWriter& escritor) { escribir(escritor, kBloque); });
    return std::move(out).str();
}

// Builds nested elements around `dentro`, e.g. anidado(2, "x") gives "<n0><n1>x</n1></n0>".
std::string anidado(int niveles, std::string_view dentro) {
    std::string abre;
    std::string cierra;
    for (int i = 0; i < niveles; ++i) {
        abre += "<n" + std::to_string(i) + ">";
        cierra = "</n" + std::to_string(i) + ">" + cierra;
    }
    return abre + std::string(dentro) + cierra;
}

std::vector<std::pair<std::string, std::string>> documentosDeIntercambio() {
    std::vector<std::pair<std::string, std::string>> documentos = {
        {"todo tipo de nodo, sangrado",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- prólogo -->\n<?pi datos?>\n"
         "<!DOCTYPE SERVICIO [<!-- en la DTD --><?en-dtd x?>]>\n"
         "<SERVICIO xmlns:p=\"urn:p\" p:a='v\"1' b=\"x&amp;y&#9;z&#10;&lt;&#13;\t\n.\">\n"
         "  <!-- c -->\n  <?proc?>\n  <?proc con datos ?>\n"
         "  <CABECERA><![CDATA[a]]]><![CDATA[]>b <x>]]>&#233;&#x20AC;&#13;]]&gt;&apos;"
         "&quot;<![CDATA[]]></CABECERA>\n"
         "  <SALIDAS><listasal seq=\"MATERIAS\"><listasal><salida>1</salida></listasal>"
         "</listasal></SALIDAS>\n"
         "  <p:OTRO xml:lang=\"es\"><hijo xmlns=\"urn:d\" xmlns:q='urn:q&amp;r'><n "
         "q:x=\"1\"/></hijo>"
         "<sin xmlns=\"\"/></p:OTRO>\r\n  <vacio></vacio>\n</SERVICIO>\n<!-- fin -->\n<?fin?>\n"},
        {"compacto con texto",
         "<SERVICIO><CABECERA>IES</CABECERA><SALIDAS><x/></SALIDAS>"
         "<B><C><D/></C></B></SERVICIO>"},
        {"compacto sin texto", "<SERVICIO><SALIDAS/><A><B/><C x=\"1\"><D/></C></A></SERVICIO>"},
        {"solo SALIDAS", "<SERVICIO><SALIDAS><x/></SALIDAS></SERVICIO>"},
        {"solo SALIDAS vacía", "<SERVICIO><SALIDAS/></SERVICIO>"},
        {"primer hijo un comentario", "<SERVICIO><!--c-->\n<SALIDAS/>\n<A><B/></A></SERVICIO>"},
        {"primer hijo una instrucción", "<SERVICIO><?pi?><SALIDAS/><A><B>t</B></A></SERVICIO>"},
        {"dos SALIDAS sangradas",
         "<SERVICIO>\n <SALIDAS>\n  <l/>\n </SALIDAS>\n <SALIDAS>\n  <viejo/>\n </SALIDAS>\n"
         "</SERVICIO>"},
        {"dos SALIDAS compactas",
         "<SERVICIO><SALIDAS><l/></SALIDAS><SALIDAS><viejo/></SALIDAS>"
         "<X/></SERVICIO>"},
        {"segunda SALIDAS vacía", "<SERVICIO><SALIDAS/><SALIDAS/></SERVICIO>"},
        {"segunda SALIDAS con texto",
         "<SERVICIO><SALIDAS/><A/><SALIDAS>texto</SALIDAS></SERVICIO>"},
        {"tres SALIDAS",
         "<SERVICIO>\n<SALIDAS/>\n<SALIDAS>a</SALIDAS>\n<SALIDAS><b/></SALIDAS>"
         "</SERVICIO>"},
        {"SALIDAS con prefijo antes",
         "<SERVICIO xmlns:p=\"u\"><p:SALIDAS><k/></p:SALIDAS>"
         "<A><SALIDAS/></A><SALIDAS><k/></SALIDAS></SERVICIO>"},
        {"anidado hondo sin texto",
         "<SERVICIO><SALIDAS/>" + anidado(40, "<hoja/>") + "</SERVICIO>"},
        {"anidado hondo con texto al fondo",
         "<SERVICIO><SALIDAS/>" + anidado(40, "texto") + "</SERVICIO>"},
        {"texto en medio de hijos", "<SERVICIO><A/><SALIDAS/><B><C/>t<D/></B></SERVICIO>"},
        {"ISO-8859-1 con texto antes y después",
         "<?xml version='1.0' encoding='iso-8859-1' standalone='no'?>\n<SERVICIO>\n"
         "<A>a\xF1o \xE9&#8364;</A>\n<SALIDAS><x>\xF1</x></SALIDAS>\n<B c='\xE1'>\xFC</B>\n"
         "</SERVICIO>"},
        {"standalone", "<?xml version=\"1.0\" standalone=\"yes\"?><SERVICIO><SALIDAS/></SERVICIO>"},
        {"saltos CRLF",
         "<SERVICIO>\r\n  <A b=\"1\r\n2\">x\r\ny</A>\r\n  <SALIDAS/>\r\n</SERVICIO>\r\n"},
    };
    // Larger than the pieces the copy hands on.
    std::string grande = "<SERVICIO><SALIDAS/>";
    // 20000 elements after SALIDAS, so the document itself spans many of the copy's pieces.
    for (int i = 0; i < 20000; ++i) grande += "<e i=\"" + std::to_string(i) + "\"><f/></e>";
    documentos.emplace_back("grande y compacto", grande + "</SERVICIO>");
    return documentos;
}

// The documents kept in the repository, exchange documents or not.
std::vector<std::pair<std::string, std::string>> documentosGuardados() {
    std::vector<std::pair<std::string, std::string>> documentos;
    // Every .xml in these folders, whether or not it is an exchange document; the test sorts them
    // out by whether the tree side loads.
    for (const fs::path& carpeta : {kFixtures, fs::path(TOA_SOURCE_DIR) / "examples",
                                    fs::path(TOA_SOURCE_DIR) / "fuzz/corpus/export",
                                    fs::path(TOA_SOURCE_DIR) / "fuzz/corpus/resultado"}) {
        for (const fs::directory_entry& archivo : fs::directory_iterator(carpeta)) {
            if (archivo.path().extension() == ".xml") {
                documentos.emplace_back(archivo.path().string(), readBytes(archivo.path()));
            }
        }
    }
    return documentos;
}

TEST(DocumentoResultado, DaLosMismosBytesQueElArbolCambiado) {
    for (const auto& [nombre, documento] : documentosDeIntercambio()) {
        SCOPED_TRACE(nombre);
        EXPECT_EQ(copiaResultado(documento), arbolResultado(documento));
    }
    for (const auto& [nombre, documento] : documentosGuardados()) {
        SCOPED_TRACE(nombre);
        std::string esperado;
        try {
            // The tree side throws if the document does not parse or has no /SERVICIO/SALIDAS
            // (selectNodes(...).at(0) on an empty result).
            esperado = arbolResultado(documento);
        } catch (const std::exception&) {
            // Not an exchange document: the copy refuses it too.
            EXPECT_THROW(copiaResultado(documento), Error);
            continue;
        }
        EXPECT_EQ(copiaResultado(documento), esperado);
    }
}

}  // namespace
}  // namespace toa::xml
