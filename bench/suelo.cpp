// The floor of a run: the least work any program doing the same job must do on the same machine.
// libxml2 reads the whole document through SAX2 building nothing, the given files are read whole,
// and each file to write gets its number of bytes the way the runs write their files: a
// temporary file beside it written in large blocks, flushed to disk, renamed to its name, and at
// the end each folder written into flushed too.
//
//   suelo DOCUMENTO [--leer ARCHIVO]... [--escribir ARCHIVO BYTES]...
//
// Built on libxml2 and the standard library alone, so that nothing of the runs' own code counts.
#include <fcntl.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kBloque = 1 << 20;

// The document through libxml2's SAX2 parser with no callbacks at all: every byte tokenised and
// checked for well-formedness, nothing kept.
void analizar(const char* documento) {
    xmlParserCtxtPtr contexto = xmlCreateFileParserCtxt(documento);
    if (contexto == nullptr) throw std::runtime_error(std::string("no se abre ") + documento);
    xmlCtxtUseOptions(contexto, XML_PARSE_NONET);
    std::memset(contexto->sax, 0, sizeof(xmlSAXHandler));
    contexto->sax->initialized = XML_SAX2_MAGIC;
    contexto->userData = nullptr;
    xmlParseDocument(contexto);
    const bool bienFormado = contexto->wellFormed != 0;
    xmlFreeParserCtxt(contexto);
    if (!bienFormado) throw std::runtime_error(std::string("no está bien formado ") + documento);
}

class Descriptor {
  public:
    Descriptor(const fs::path& ruta, int modo) : fd_(::open(ruta.c_str(), modo, 0644)) {
        if (fd_ < 0) throw std::runtime_error("no se abre " + ruta.string());
    }
    ~Descriptor() { ::close(fd_); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int fd() const { return fd_; }

  private:
    int fd_;
};

void sincronizar(const Descriptor& descriptor, const fs::path& ruta) {
    if (::fsync(descriptor.fd()) != 0)
        throw std::runtime_error("no se sincroniza " + ruta.string());
}

// The whole file in memory, as a program that reads a table does before it uses it.
void leer(const fs::path& archivo) {
    const Descriptor descriptor(archivo, O_RDONLY);
    std::string contenido(static_cast<std::size_t>(fs::file_size(archivo)), '\0');
    std::size_t leidos = 0;
    while (leidos < contenido.size()) {
        const ssize_t n = ::read(descriptor.fd(), contenido.data() + leidos,
                                 std::min(kBloque, contenido.size() - leidos));
        if (n <= 0) throw std::runtime_error("no se lee " + archivo.string());
        leidos += static_cast<std::size_t>(n);
    }
}

void escribir(const fs::path& archivo, std::size_t bytes) {
    static const std::string bloque(kBloque, 'x');
    fs::path temporal = archivo;
    temporal += ".tmp";
    {
        const Descriptor descriptor(temporal, O_WRONLY | O_CREAT | O_TRUNC);
        for (std::size_t quedan = bytes; quedan > 0;) {
            const ssize_t n = ::write(descriptor.fd(), bloque.data(), std::min(quedan, kBloque));
            if (n <= 0) throw std::runtime_error("no se escribe " + temporal.string());
            quedan -= static_cast<std::size_t>(n);
        }
        sincronizar(descriptor, temporal);
    }
    fs::rename(temporal, archivo);
}

int principal(int argc, char** argv) {
    if (argc < 2)
        throw std::runtime_error("uso: suelo DOCUMENTO [--leer A]... [--escribir A N]...");
    std::vector<fs::path> lecturas;
    std::vector<std::pair<fs::path, std::size_t>> escrituras;
    for (int i = 2; i < argc; ++i) {
        const std::string opcion = argv[i];
        if (opcion == "--leer" && i + 1 < argc) {
            lecturas.emplace_back(argv[++i]);
        } else if (opcion == "--escribir" && i + 2 < argc) {
            const fs::path archivo = argv[++i];
            escrituras.emplace_back(archivo, std::stoull(argv[++i]));
        } else {
            throw std::runtime_error("argumento desconocido: " + opcion);
        }
    }
    analizar(argv[1]);
    for (const fs::path& archivo : lecturas) leer(archivo);
    std::set<fs::path> carpetas;
    for (const auto& [archivo, bytes] : escrituras) {
        escribir(archivo, bytes);
        carpetas.insert(archivo.parent_path().empty() ? "." : archivo.parent_path());
    }
    // The renames last once their folder is on disk.
    for (const fs::path& carpeta : carpetas) {
        sincronizar(Descriptor(carpeta, O_RDONLY | O_DIRECTORY), carpeta);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return principal(argc, argv);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "suelo: %s\n", error.what());
        return 1;
    }
}
