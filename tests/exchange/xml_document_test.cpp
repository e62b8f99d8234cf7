/*
 * Tests the Document, Node and Source wrapper over libxml2. The areas covered are loading and
 * saving in each accepted encoding, refusing DTD declarations, size limits, unsupported encodings
 * and non-regular files, error messages for documents that do not parse, memory and file sources
 * read alike, and XPath selection, attribute reads, edits and saving. Expected failures go through
 * errorOf, which returns the XmlError message and flags a failure when no error is raised. Several
 * tests load into a Document that already holds <antes/> to show that a refused load keeps the
 * previous tree.
 */
#include "exchange/xml_document.h"

#include <gtest/gtest.h>

#ifdef __linux__
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#endif

#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/archivos.h"
#include "tests/support/scratch.h"

namespace toa::xml {
namespace {

using namespace std::string_view_literals;
namespace fs = std::filesystem;

// Fixtures are read in place from the source tree.
const fs::path kFixtures = fs::path(TOA_SOURCE_DIR) / "tests/exchange/fixtures";

std::string readBytes(const fs::path& path) {
    // Binary mode keeps every byte as written, so the comparison with serialize() is exact on any
    // platform.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A folder of its own for each test, removed afterwards.
class TempDir {
  public:
    const fs::path& path() const { return folder_.path(); }
    // Returns the path it wrote so that callers can load it directly; the refusal test writes each
    // of its cases under the same name.
    fs::path write(const std::string& name, std::string_view bytes) const {
        prueba::escribirArchivo(path() / name, bytes);
        return path() / name;
    }

  private:
    prueba::TemporaryFolder folder_{"xml"};
};

// What the message of the XmlError raised by `action` says; a failure when none is raised.
template <typename Action>
std::string errorOf(Action action) {
    // Only XmlError is caught; any other exception leaves the test as an error.
    try {
        action();
    } catch (const XmlError& error) {
        return error.what();
    }
    // Returns "" after the failure, so the find checks that follow fail too instead of passing by
    // chance.
    ADD_FAILURE() << "no XmlError";
    return {};
}

Document parsed(std::string_view utf8) {
    Document doc;
    // The memory source is named "prueba.xml", the name its messages carry.
    doc.load(Source::memory(utf8, "prueba.xml"));
    return doc;
}

std::vector<std::string> names(const std::vector<Node>& nodes) {
    std::vector<std::string> result;
    // The text of a node includes its descendants, so in <b>2<a>3</a></b> the node b reads "b=23".
    for (const Node& node : nodes) result.push_back(node.name() + "=" + node.text());
    return result;
}

// ---- encodings ----

struct EncodingCase {
    const char* file;
    std::string_view savedStart;  // byte order mark and declaration of the saved document
    std::string_view savedText;   // "Peñalara € 一" as the saved document holds it
    std::string_view savedNota;   // the attribute nota="€ 一" likewise
};

// Every fixture holds "Peñalara € 一" and nota="€ 1 2"; both must read back as the same UTF-8 text.
// Each file saves in its own encoding, except that all four UTF-16 files save as little-endian
// with an FF FE mark. Single-byte encodings write the characters they lack as references, for
// example &#8364; for € in ISO-8859-1.
TEST(XmlEncodings, EachLoadsAndSavesBackInItsOwnEncoding) {
    const EncodingCase cases[] = {
        {"utf8-declarada.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
         "Pe\xC3\xB1"
         "alara \xE2\x82\xAC \xE4\xB8\x80",
         "nota=\"\xE2\x82\xAC \xE4\xB8\x80\""},
        // No declaration means UTF-8, and the saved document says so.
        {"utf8-sin-declaracion.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
         "Pe\xC3\xB1"
         "alara \xE2\x82\xAC \xE4\xB8\x80",
         "nota=\"\xE2\x82\xAC \xE4\xB8\x80\""},
        {"utf16le-bom.xml", "\xFF\xFE<\0?\0x\0m\0l\0"sv,
         "P\0e\0\xF1\0a\0l\0a\0r\0a\0 \0\xAC\x20 \0\x00\x4E"sv,
         "n\0o\0t\0a\0=\0\"\0\xAC\x20 \0\x00\x4E\"\0"sv},
        // Its byte order mark alone says UTF-16: it stays UTF-16.
        {"utf16be-bom-sin-declaracion.xml", "\xFF\xFE<\0?\0x\0m\0l\0"sv,
         "P\0e\0\xF1\0a\0l\0a\0r\0a\0 \0\xAC\x20 \0\x00\x4E"sv,
         "n\0o\0t\0a\0=\0\"\0\xAC\x20 \0\x00\x4E\"\0"sv},
        {"iso-8859-1.xml", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>",
         "Pe\xF1"
         "alara &#8364; &#19968;",
         "nota=\"&#8364; &#19968;\""},
        {"windows-1252.xml", "<?xml version=\"1.0\" encoding=\"windows-1252\"?>",
         "Pe\xF1"
         "alara \x80 &#19968;",
         "nota=\"\x80 &#19968;\""},
        {"iso-8859-15.xml", "<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?>",
         "Pe\xF1"
         "alara \xA4 &#19968;",
         "nota=\"\xA4 &#19968;\""},
        {"us-ascii.xml", "<?xml version=\"1.0\" encoding=\"US-ASCII\"?>",
         "Pe&#241;alara &#8364; &#19968;", "nota=\"&#8364; &#19968;\""},
        // Without a byte order mark the declaration says UTF-16, saved with one.
        {"utf16le-sin-bom.xml", "\xFF\xFE<\0?\0x\0m\0l\0"sv,
         "P\0e\0\xF1\0a\0l\0a\0r\0a\0 \0\xAC\x20 \0\x00\x4E"sv,
         "n\0o\0t\0a\0=\0\"\0\xAC\x20 \0\x00\x4E\"\0"sv},
        {"utf16be-sin-bom.xml", "\xFF\xFE<\0?\0x\0m\0l\0"sv,
         "P\0e\0\xF1\0a\0l\0a\0r\0a\0 \0\xAC\x20 \0\x00\x4E"sv,
         "n\0o\0t\0a\0=\0\"\0\xAC\x20 \0\x00\x4E\"\0"sv},
    };
    for (const EncodingCase& c : cases) {
        SCOPED_TRACE(c.file);
        Document doc;
        doc.load(kFixtures / c.file);
        const std::vector<Node> prueba = doc.selectNodes("/SERVICIO/prueba");
        ASSERT_EQ(prueba.size(), 1u);
        EXPECT_EQ(prueba[0].text(), "Peñalara € 一");
        EXPECT_EQ(prueba[0].attribute("nota"), "€ 一");

        const std::string saved = doc.serialize();
        // Only the start is compared, which holds the byte order mark and the declaration.
        EXPECT_EQ(saved.substr(0, c.savedStart.size()), c.savedStart);
        EXPECT_NE(saved.find(c.savedText), std::string::npos);
        EXPECT_NE(saved.find(c.savedNota), std::string::npos);

        // Loading the saved bytes again proves they decode back to the same text, not merely that
        // they contain the expected bytes.
        Document again;
        again.load(Source::memory(saved, "guardado"));
        EXPECT_EQ(again.selectNodes("/SERVICIO/prueba")[0].text(), "Peñalara € 一");
    }
}

TEST(XmlEncodings, NewDocumentSavesAsUtf8) {
    // A document never loaded serializes as the UTF-8 declaration and a newline alone.
    EXPECT_EQ(Document().serialize(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
}

// ---- untrusted input ----

constexpr std::string_view kTexto = "Lengua Castellana y Literatura ñ €";

std::string repeated(std::string_view piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
}

// Declared `encoding`, holding kTexto as `texto` writes it in that encoding.
std::string declaring(std::string_view encoding, std::string_view texto) {
    // The text is passed already written in the target encoding's bytes; this only prepends the
    // declaration and wraps it in <S>.
    return "<?xml version=\"1.0\" encoding=\"" + std::string(encoding) + "\"?><S>" +
           std::string(texto) + "</S>";
}

// ASCII text as UTF-16, after a byte order mark when `bom`.
std::string utf16(std::string_view ascii, bool littleEndian, bool bom) {
    // FF FE for little-endian, FE FF for big-endian, or no mark; each ASCII character becomes a
    // two-byte unit, so "<" is "<\0" little-endian and "\0<" big-endian.
    std::string bytes = bom ? (littleEndian ? "\xFF\xFE" : "\xFE\xFF") : "";
    for (const char c : ascii) {
        bytes += littleEndian ? std::string{c, '\0'} : std::string{'\0', c};
    }
    return bytes;
}

// An element S with `count` attributes or namespace declarations made by `one`, holding kTexto.
template <class One>
std::string withAttributes(int count, One one) {
    // `one` receives the index as text, so `attribute` yields a0="" a1="" and so on, and `ns`
    // yields xmlns:p0="urn:0" and so on.
    std::string tag = "<S";
    for (int i = 0; i < count; ++i) {
        tag += ' ';
        tag += one(std::to_string(i));
    }
    tag += '>';
    tag += kTexto;
    tag += "</S>";
    return tag;
}

// 256 KB of attribute defaults for the element every item is: each default would be added to,
// and checked against the others of, each of the 2,000 items.
std::string attributeDefaults() {
    std::string declarations;
    // Adds declarations of about thirty bytes each until 200 * 1024 bytes are reached.
    for (int i = 0; declarations.size() < 200 * 1024; ++i) {
        declarations += "<!ATTLIST salida a" + std::to_string(i) + " CDATA \"\">";
    }
    return "<?xml version=\"1.0\"?>\n<!DOCTYPE SERVICIO [" + declarations +
           "]>\n<SERVICIO><SALIDAS><listasal seq=\"PROFESORES\">" +
           repeated(
               "<listasal><salida>1</salida><salida>2</salida><salida>3</salida>"
               "<salida>4</salida></listasal>",
               500) +
           "</listasal></SALIDAS></SERVICIO>";
}

// Hostile documents are refused as soon as the parser meets what is refused, naming the
// document, the line and what; the encodings an administration system writes in pass. Each is
// read from memory and from a file, alike. Without the checks some would take minutes: the
// test's TIMEOUT stands for the time bound.
TEST(XmlRefusals, EachHostileDocumentIsRefusedNamingWhatAndTheAcceptedEncodingsPass) {
    struct Case {
        const char* what;
        std::string document;
        // A fragment of the refusal; none for a document that passes and holds kTexto in S.
        const char* refusal;
    };
    const auto attribute = [](const std::string& i) { return "a" + i + "=\"\""; };
    const auto ns = [](const std::string& i) { return "xmlns:p" + i + "=\"urn:" + i + "\""; };
    // The same text written in each encoding's own bytes. What the encoding lacks is written as a
    // reference, such as &#8364; for € in Latin-1, and &#241; and &#8364; for ñ and € in ASCII.
    const std::string latin1 = "Lengua Castellana y Literatura \xF1 &#8364;";
    const std::string latin9 = "Lengua Castellana y Literatura \xF1 \xA4";
    const std::string cp1252 = "Lengua Castellana y Literatura \xF1 \x80";
    const std::string ascii = "Lengua Castellana y Literatura &#241; &#8364;";
    // Plain ASCII declared as UTF-16; the cases widen it with utf16() so the bytes match the
    // declaration.
    const std::string utf16Document = declaring("UTF-16", ascii);
    const std::string ebcdic =  // <?xml version="1.0" encoding="IBM037"?><S/> in IBM037
        "\x4C\x6F\xA7\x94\x93\x40\xA5\x85\x99\xA2\x89\x96\x95\x7E\x7F\xF1\x4B\xF0\x7F\x40\x85\x95"
        "\x83\x96\x84\x89\x95\x87\x7E\x7F\xC9\xC2\xD4\xF0\xF3\xF7\x7F\x6F\x6E\x4C\xE2\x61\x6E";
    std::string distinctNames;
    // 120,000 distinct element names, above the 100000 the refusal names.
    for (int i = 0; i < 120000; ++i) distinctNames += "<n" + std::to_string(i) + "/>";
    std::string ucs4;  // <S/> in UCS-4, big-endian, without a declaration
    // Three zero bytes before each character make big-endian four-byte units.
    for (const char c : std::string_view("<S/>")) ucs4 += std::string(3, '\0') + c;

    // A case with a refusal must fail with that text; a case with nullptr must load and give
    // kTexto as the text of S. In the nested case, cutting at the first '>' keeps only the start
    // tag, so 30 nested open tags each declare ten namespaces: 300 in scope, past 256. 11 << 20 is
    // 11 MiB, above the 10 MB limit.
    const Case cases[] = {
        // Whatever a DOCTYPE declares, or an outside DTD.
        {"internal entity", "<!DOCTYPE S [<!ENTITY e \"x\">]><S>&e;</S>", "declara la entidad «e»"},
        {"declared but unused", "<!DOCTYPE S [\n<!ENTITY e \"x\">]><S/>", "(línea 2, columna"},
        {"parameter entity", "<!DOCTYPE S [<!ENTITY % p \"\">]><S/>", "declara la entidad «p»"},
        {"unparsed entity",
         "<!DOCTYPE S [<!ENTITY u SYSTEM \"u\" NDATA n><!NOTATION n SYSTEM \"n\">]><S/>",
         "declara la entidad «u»"},
        {"notation", "<!DOCTYPE S [<!NOTATION n SYSTEM \"n\">]><S/>", "declara la notación «n»"},
        {"element", "<!DOCTYPE S [<!ELEMENT S (#PCDATA)>]><S/>", "declara el elemento «S»"},
        {"attribute list", "<!DOCTYPE S [<!ATTLIST S a CDATA #IMPLIED>]><S/>",
         "declara el atributo «a» de «S»"},
        {"256 KB of attribute defaults", attributeDefaults(),
         "declara el atributo «a0» de «salida» (línea 2, columna"},
        {"system DTD", "<!DOCTYPE S SYSTEM \"s.dtd\"><S/>", "hace referencia a una DTD externa"},
        {"public DTD", "<!DOCTYPE S PUBLIC \"-//x//y\" \"s.dtd\"><S/>", "DTD externa"},
        {"undeclared parameter entity", "<!DOCTYPE S [%p;]><S/>", "PEReference: %p; not found"},
        {"undeclared entity", "<S>&e;</S>", "Entity 'e' not defined"},
        // A DOCTYPE that only names the document element declares nothing.
        {"bare DOCTYPE", "<!DOCTYPE S>\n<S>" + std::string(kTexto) + "</S>", nullptr},

        // Past the limits.
        {"256 attributes", withAttributes(256, attribute), nullptr},
        {"257 attributes", withAttributes(257, attribute),
         "tiene un elemento con más de 256 atributos (línea 1, columna"},
        {"80,000 attributes", withAttributes(80000, attribute), "más de 256 atributos"},
        {"80,000 namespace declarations", withAttributes(80000, ns),
         "declara más de 256 espacios de nombres a la vez"},
        {"ten namespaces in each of 30 nested elements",
         repeated(withAttributes(10, ns).substr(0, withAttributes(10, ns).find('>') + 1), 30),
         "declara más de 256 espacios de nombres a la vez"},
        {"120,000 distinct names", "<S>" + distinctNames + "</S>",
         "usa más de 100000 nombres distintos (línea 1, columna"},
        {"a text of 11 MB", "<S>" + std::string(11 << 20, 'N') + "</S>",
         "tiene un texto de más de 10 MB (línea 1, columna"},

        // Encodings: any other is refused, declared or found in the first bytes.
        {"UTF-7", declaring("UTF-7", ascii), "declara la codificación UTF-7, que no se admite"},
        {"KOI8-R", declaring("KOI8-R", ascii), "declara la codificación KOI8-R"},
        {"Shift_JIS", declaring("Shift_JIS", "\x82\xA0"), "declara la codificación Shift_JIS"},
        {"UTF-32", declaring("UTF-32", ascii), "declara la codificación UTF-32"},
        {"EBCDIC", ebcdic, "declara la codificación IBM037"},
        {"UCS-4 without declaration", ucs4, "está escrito en la codificación ISO-10646-UCS-4"},
        {"an encoding libxml2 does not know", declaring("nada-99", ascii),
         "declara la codificación nada-99, que no se admite"},

        // The accepted encodings, under each name they go by.
        {"UTF-8", declaring("UTF-8", kTexto), nullptr},
        {"UTF-8 undeclared", "<S>" + std::string(kTexto) + "</S>", nullptr},
        {"UTF-8 with a byte order mark", "\xEF\xBB\xBF<S>" + std::string(kTexto) + "</S>", nullptr},
        {"UTF-16 little-endian", utf16(utf16Document, true, true), nullptr},
        {"UTF-16 big-endian", utf16(utf16Document, false, true), nullptr},
        {"UTF-16 without byte order mark", utf16(utf16Document, false, false), nullptr},
        {"UTF-16LE", utf16(declaring("UTF-16LE", ascii), true, true), nullptr},
        {"UTF-16BE", utf16(declaring("UTF-16BE", ascii), false, true), nullptr},
        {"ISO-8859-1", declaring("ISO-8859-1", latin1), nullptr},
        {"ISO_8859-1", declaring("ISO_8859-1", latin1), nullptr},
        {"iso-ir-100", declaring("iso-ir-100", latin1), nullptr},
        {"latin1", declaring("latin1", latin1), nullptr},
        {"l1", declaring("l1", latin1), nullptr},
        {"IBM819", declaring("IBM819", latin1), nullptr},
        {"CP819", declaring("CP819", latin1), nullptr},
        {"csISOLatin1", declaring("csISOLatin1", latin1), nullptr},
        {"ISO-8859-15", declaring("ISO-8859-15", latin9), nullptr},
        {"ISO_8859-15", declaring("ISO_8859-15", latin9), nullptr},
        {"Latin-9", declaring("Latin-9", latin9), nullptr},
        {"windows-1252", declaring("windows-1252", cp1252), nullptr},
        {"cp1252", declaring("cp1252", cp1252), nullptr},
        {"US-ASCII", declaring("US-ASCII", ascii), nullptr},
        {"ASCII", declaring("ascii", ascii), nullptr},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The file is rewritten under the same name for every case, so the memory and file sources
        // carry one name in their messages.
        const fs::path file = dir.write("prueba.xml", c.document);
        // Each case is read twice, from memory and from the file, and the two must behave alike.
        for (const Source& source : {Source::memory(c.document, "prueba.xml"), Source(file)}) {
            // The document already holds <antes/>, so a refusal can be checked to leave that tree
            // in place.
            Document doc = parsed("<antes/>");
            if (c.refusal == nullptr) {
                doc.load(source);
                EXPECT_EQ(doc.documentElement().text(), kTexto);
                continue;
            }
            const std::string message = errorOf([&] { doc.load(source); });
            // Every refusal starts with "El documento XML ", the source's name and a space.
            EXPECT_EQ(message.rfind("El documento XML " + source.name() + " ", 0), 0u) << message;
            EXPECT_NE(message.find(c.refusal), std::string::npos) << message;
            // The refused document replaced nothing.
            EXPECT_EQ(doc.documentElement().name(), "antes");
        }
    }
}

TEST(XmlRefusals, ExternalEntityNeverReadsTheLocalFile) {
    TempDir dir;
    const fs::path secret = dir.write("secreto.txt", "CONTENIDO-SECRETO");
    // file:///C:/... on Windows, file:///tmp/... elsewhere: an address the parser would follow.
    const std::string address = secret.generic_string();
    // A file: URL needs three slashes before an absolute path. A POSIX path already starts with
    // one, so only a Windows path gets an extra slash.
    const std::string viaUri = "<!DOCTYPE SERVICIO [<!ENTITY x SYSTEM \"file://" +
                               std::string(address.starts_with('/') ? "" : "/") + address +
                               "\">]><SERVICIO>&x;</SERVICIO>";
    // A relative SYSTEM identifier, which would be looked up beside the document file, used in
    // both element content and an attribute value.
    const fs::path viaRelative =
        dir.write("relativo.xml",
                  "<!DOCTYPE SERVICIO [<!ENTITY x SYSTEM \"secreto.txt\">]>"
                  "<SERVICIO><a>&x;</a><b attr=\"&x;\"/></SERVICIO>");

    Document fromMemory;
    const std::string first = errorOf([&] { fromMemory.load(Source::memory(viaUri, "uri.xml")); });
    Document fromFile;
    const std::string second = errorOf([&] { fromFile.load(viaRelative); });
    for (const Document* doc : {&fromMemory, &fromFile}) {
        // A Document that never loaded has no document element, and a null Node tests false.
        EXPECT_FALSE(doc->documentElement());
        EXPECT_EQ(doc->serialize().find("CONTENIDO"), std::string::npos);
    }
    EXPECT_NE(first.find("declara la entidad «x»"), std::string::npos) << first;
    EXPECT_NE(second.find("declara la entidad «x»"), std::string::npos) << second;
    // The refusal message must not quote the file's content either.
    EXPECT_EQ(first.find("CONTENIDO"), std::string::npos);
    EXPECT_EQ(second.find("CONTENIDO"), std::string::npos);
}

TEST(XmlRefusals, BillionLaughsFailsFast) {
    // The root entity holds "lol", and each of nine levels refers ten times to the level below.
    std::string bomb = "<?xml version=\"1.0\"?>\n<!DOCTYPE lolz [\n<!ENTITY lol \"lol\">\n";
    for (int i = 1; i <= 9; ++i) {
        bomb += "<!ENTITY lol" + std::to_string(i) + " \"";
        for (int j = 0; j < 10; ++j)
            bomb += "&lol" + (i == 1 ? std::string() : std::to_string(i - 1)) + ";";
        bomb += "\">\n";
    }
    // Expanding lol9 would give 10^9 copies of "lol", three billion bytes.
    bomb += "]>\n<lolz>&lol9;</lolz>\n";

    const auto start = std::chrono::steady_clock::now();
    Document doc;
    const std::string message = errorOf([&] { doc.load(Source::memory(bomb, "bomba.xml")); });
    // Two seconds is the bound: the refusal comes at the first entity declaration, before any
    // expansion.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    // The first entity declared, "lol", is the one named in the refusal.
    EXPECT_NE(message.find("declara la entidad «lol»"), std::string::npos) << message;
}

// ---- documents that do not parse ----

TEST(XmlMalformed, MessageNamesSourceLineColumnAndParserText) {
    struct Case {
        const char* what;
        std::string document;
        const char* position;
        const char* parserText;
    };
    const Case cases[] = {
        {"tag mismatch", "<SERVICIO>\n<SALIDAS>\n</SERVICIO>", "(línea 3, columna 12)",
         "Opening and ending tag mismatch"},
        {"empty", "", "(línea 1, columna 1)", "Document is empty"},
        {"bad UTF-8", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<S>\xE9</S>",
         "(línea 2, columna", "not proper UTF-8"},
        // libxml2 alone would accept it; a namespace error is an error all the same.
        {"undeclared prefix", "<S>\n  <x:a/></S>", "(línea 2, columna", "Namespace prefix x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Document doc;
        const std::string message =
            errorOf([&] { doc.load(Source::memory(c.document, "/x/y.xml")); });
        // The fixed part of the message comes first, with the source name and position, and the
        // parser's text follows it.
        EXPECT_EQ(
            message.rfind(std::string("El documento XML /x/y.xml no es válido ") + c.position, 0),
            0u)
            << message;
        EXPECT_NE(message.find(c.parserText), std::string::npos) << message;
        // The parser's text is included without a trailing newline.
        EXPECT_NE(message.back(), '\n');
    }
}

TEST(XmlMalformed, MissingFileIsNamed) {
    Document doc;
    const fs::path missing("/no/existe/centro.xml");
    // A file that cannot be opened gets its own message, naming the path without a line or column.
    EXPECT_EQ(errorOf([&] { doc.load(missing); }),
              "No se puede abrir el documento XML " + missing.string());
}

// Anything but a regular file is refused before it is read: a pipe nobody writes to would hold
// the run for ever, /dev/zero would feed it without end.
TEST(XmlRefusals, OnlyRegularFilesAreRead) {
    TempDir dir;
    // The test's own folder is the case that runs on every platform.
    std::vector<std::pair<fs::path, std::string>> cases = {{dir.path(), "una carpeta"}};
#ifdef __linux__
    // Linux only: a pipe, a link to a device, a socket.
    const fs::path pipe = dir.path() / "tuberia.xml";
    // mkfifo creates a named pipe with owner read and write.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    cases.emplace_back(pipe, "una tubería");
    const fs::path zero = dir.path() / "cero.xml";
    // The link itself points at a device, and the expected kind "un dispositivo" shows that the
    // check follows links before deciding.
    fs::create_symlink("/dev/zero", zero);
    cases.emplace_back(zero, "un dispositivo");
    const fs::path socketPath = dir.path() / "socket.xml";
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // address was zero-initialized and the copy stops one byte short, so sun_path stays terminated
    // even for a long path.
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    // bind creates the socket file at socketPath.
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    cases.emplace_back(socketPath, "un socket");
#endif
    for (const auto& [path, kind] : cases) {
        SCOPED_TRACE(path);
        Document doc = parsed("<antes/>");
        // Every kind is refused with a message naming the path and the kind of file.
        EXPECT_EQ(errorOf([&] { doc.load(path); }),
                  "El documento XML " + path.string() + " no es un archivo normal sino " + kind +
                      ": solo se leen documentos guardados en un archivo");
        // The refusal happens before reading, and the earlier tree is still there.
        EXPECT_EQ(doc.documentElement().name(), "antes");
    }
#ifdef __linux__
    ::close(listener);
#endif
}

// ---- sources ----

// Bytes in memory are read as the same bytes in a file.
TEST(XmlSource, BytesAreReadAsTheFileIsRead) {
    TempDir dir;
    const std::string text =
        "<S>\n <SALIDAS>\n  <l><salida> a </salida></l>\n </SALIDAS>\n"
        " <T> <salida> b </salida> </T>\n</S>";
    Document fromFile;
    fromFile.load(dir.write("d.xml", text));
    Document fromMemory;
    fromMemory.load(Source::memory(text, "d.xml"));
    EXPECT_EQ(fromMemory.serialize(), fromFile.serialize());
    // The file has no declaration, so the saved bytes gain the UTF-8 declaration. The whitespace
    // between elements is kept as written, and a newline follows the root.
    EXPECT_EQ(fromFile.serialize(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + text + "\n");
}

// ---- selections and reads ----

TEST(XmlSelect, ResultsComeInDocumentOrderAndRelativeToTheNode) {
    const Document doc = parsed("<r><a>1</a><b>2<a>3</a></b><a>4</a></r>");
    // The union comes back in document order, not in the order the expression lists its parts.
    EXPECT_EQ(names(doc.selectNodes("//b | //a")),
              (std::vector<std::string>{"a=1", "b=23", "a=3", "a=4"}));
    // A relative expression is evaluated from the node it is called on, finding only the a inside
    // b.
    EXPECT_EQ(names(doc.selectNodes("/r/b")[0].selectNodes("a")),
              (std::vector<std::string>{"a=3"}));
    // No match gives an empty vector, not an error.
    EXPECT_TRUE(doc.selectNodes("/r/nada").empty());
}

TEST(XmlSelect, SingleNodeIsTheFirstChildElementOfThatName) {
    const Document doc =
        parsed("<r xmlns:p=\"urn:p\"><x><S>hondo</S></x><p:S>ns</p:S><S>1</S><S>2</S></r>");
    const Node root = doc.documentElement();
    // Only a direct child with no namespace matches: x/S is deeper, and p:S is in another
    // namespace, so "1" is found before "2".
    EXPECT_EQ(root.selectSingleNode("S").text(), "1");
    // No match gives a null Node, which tests false.
    EXPECT_FALSE(root.selectSingleNode("T"));
}

TEST(XmlSelect, BadExpressionsRaise) {
    const Document doc = parsed("<r/>");
    // An expression that does not compile, one that yields a number rather than nodes, and one
    // that selects namespace nodes are each refused with a message.
    EXPECT_NE(errorOf([&] { doc.selectNodes("/r["); }).find("«/r[» no es válida"),
              std::string::npos);
    EXPECT_NE(errorOf([&] { doc.selectNodes("count(/r)"); }).find("no selecciona nodos"),
              std::string::npos);
    EXPECT_NE(errorOf([&] { doc.selectNodes("/r/namespace::*"); }).find("espacios de nombres"),
              std::string::npos);
    // Reading the text of a default-constructed Node raises an error rather than returning "".
    EXPECT_NE(errorOf([] { Node().text(); }).find("No hay nodo"), std::string::npos);
}

TEST(XmlSelect, AttributesAsWritten) {
    const Document doc = parsed("<r a=\" x &amp; y \" vacio=\"\" xmlns:p=\"urn:p\" p:b=\"ns\"/>");
    const Node root = doc.documentElement();
    // The value comes back with the entity expanded and its blanks kept.
    EXPECT_EQ(root.attribute("a"), " x & y ");
    // An empty attribute reads "", while a missing one reads nullopt.
    EXPECT_EQ(root.attribute("vacio"), "");
    // p:b is not found by the local name "b" alone.
    EXPECT_EQ(root.attribute("b"), std::nullopt);
    EXPECT_EQ(root.attribute("c"), std::nullopt);
}

// ---- changes and saving ----

TEST(XmlEdit, TextAndAttributesRoundTripWithMarkupCharacters) {
    Document doc =
        parsed("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r><viejo>v<h/></viejo></r>");
    Node viejo = doc.documentElement().selectSingleNode("viejo");
    // setText replaces everything in viejo, the child h included, and the text holds every
    // character with a meaning in markup.
    viejo.setText("<&> \"ñ\" ]]>");
    Node nuevo = doc.createElement("nuevo");
    // In an ISO-8859-1 document, € has to be saved as a reference.
    nuevo.setAttribute("v", "<&>\"'\t€");
    // setText("") leaves an empty element, which reads back as "nuevo=".
    nuevo.setText("");
    doc.documentElement().appendChild(nuevo);

    const Document again = parsed(doc.serialize());
    EXPECT_EQ(names(again.selectNodes("/r/*")),
              (std::vector<std::string>{"viejo=<&> \"ñ\" ]]>", "nuevo="}));
    EXPECT_TRUE(again.selectNodes("/r/viejo/h").empty());
    // A literal tab inside an attribute would read back as a space after XML attribute
    // normalization, so getting '\t' back shows it was saved as a character reference.
    EXPECT_EQ(again.selectNodes("/r/nuevo")[0].attribute("v"), "<&>\"'\t€");
}

TEST(XmlEdit, TextsAndNamesAXmlDocumentCannotCarryAreRefused) {
    Document doc = parsed("<r/>");
    Node root = doc.documentElement();
    // Code points 1 and 0 cannot appear in an XML document, and the message names the code.
    EXPECT_NE(errorOf([&] { root.setText("a\x01z"); }).find("código 1"), std::string::npos);
    EXPECT_NE(errorOf([&] { root.setText("a\0z"sv); }).find("código 0"), std::string::npos);
    // A lone \xE9 byte is not UTF-8, and values are taken as UTF-8.
    EXPECT_NE(errorOf([&] { root.setAttribute("a", "\xE9"); }).find("UTF-8"), std::string::npos);
    // Names that begin with a digit, contain a space or are empty are refused, and the message
    // quotes the name.
    EXPECT_NE(errorOf([&] { root.setAttribute("1a", "x"); }).find("«1a»"), std::string::npos);
    EXPECT_NE(errorOf([&] { doc.createElement("a b"); }).find("«a b»"), std::string::npos);
    EXPECT_NE(errorOf([&] { doc.createElement(""); }).find("nombre de elemento"),
              std::string::npos);
}

TEST(XmlEdit, AppendMovesAndRefusesCyclesAndOtherDocuments) {
    Document doc = parsed("<r><a><b/></a><c/></r>");
    const Node root = doc.documentElement();
    Node a = root.selectSingleNode("a");
    Node b = a.selectSingleNode("b");
    // Appending a node that already has a parent moves it: b leaves a and becomes a child of c.
    root.selectSingleNode("c").appendChild(b);
    // In document order b now comes after c.
    EXPECT_EQ(names(doc.selectNodes("//*")), (std::vector<std::string>{"r=", "a=", "c=", "b="}));
    EXPECT_FALSE(a.selectSingleNode("b"));

    // Appending root under its own descendant b would make a cycle, so it is refused.
    EXPECT_NE(errorOf([&] { b.appendChild(root); }).find("descendiente"), std::string::npos);
    EXPECT_NE(errorOf([&] { a.appendChild(a); }).find("sí mismo"), std::string::npos);
    Document other = parsed("<o/>");
    // A node made by another Document cannot be appended here.
    EXPECT_NE(errorOf([&] { a.appendChild(other.createElement("x")); }).find("otro documento"),
              std::string::npos);
}

TEST(XmlEdit, RemoveChildTakesItsContentAndRefusesStrangers) {
    Document doc = parsed("<SERVICIO><OTRO/><SALIDAS><listasal/></SALIDAS><x><y/></x></SERVICIO>");
    Node root = doc.documentElement();
    // Removing SALIDAS removes its listasal with it.
    root.removeChild(root.selectSingleNode("SALIDAS"));
    EXPECT_EQ(names(doc.selectNodes("//*")),
              (std::vector<std::string>{"SERVICIO=", "OTRO=", "x=", "y="}));

    const Node grandchild = doc.selectNodes("//y")[0];
    // Only a direct child can be removed; y is a grandchild.
    EXPECT_NE(errorOf([&] { root.removeChild(grandchild); }).find("no es hijo de «SERVICIO»"),
              std::string::npos);
    // SALIDAS is gone, so the selection yields a null Node, and removing that raises "No hay
    // nodo".
    EXPECT_NE(
        errorOf([&] { root.removeChild(root.selectSingleNode("SALIDAS")); }).find("No hay nodo"),
        std::string::npos);
    // The refused removal left y in place.
    EXPECT_EQ(doc.selectNodes("//y").size(), 1u);
}

TEST(XmlEdit, SaveReplacesTheFileWithTheSerializedDocument) {
    TempDir dir;
    // The target starts out with other bytes, so after the save the file must equal serialize()
    // exactly, with nothing of the old content left.
    const fs::path target = dir.write("ResultadoOrbetacentro.xml", "viejo contenido más largo");
    Document doc;
    doc.load(kFixtures / "windows-1252.xml");
    doc.save(target);
    EXPECT_EQ(readBytes(target), doc.serialize());
}

}  // namespace
}  // namespace toa::xml
