#include "entorno.h"

#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <exception>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "platform/ansi.h"
#include "platform/error.h"
#include "platform/paths.h"
#include "platform/write_signals.h"
#include "tables/dbase_file.h"
#include "tables/definitions.h"
#include "tables/table_component.h"

namespace toa::stress {

namespace fs = std::filesystem;

fs::path ejemplo() {
    return fs::path(TOA_SOURCE_DIR) / "examples" / "centro.xml";
}

tables::Table solucEjemplo() {
    std::ifstream csv(fs::path(TOA_SOURCE_DIR) / "examples" / "soluc.csv");
    std::vector<std::string> columnas;
    tables::Table soluc(tables::SOLUC);
    std::string linea;
    while (std::getline(csv, linea)) {
        std::vector<std::string> valores;
        std::stringstream partes(linea);
        for (std::string valor; std::getline(partes, valor, ',');) valores.push_back(valor);
        if (columnas.empty()) {
            columnas = valores;
            continue;
        }
        const std::size_t fila = soluc.append();
        for (std::size_t i = 0; i < valores.size() && i < columnas.size(); ++i) {
            soluc.setString(fila, soluc.fieldIndex(columnas[i]), ansiFromUtf8(valores[i]));
        }
    }
    if (soluc.recordCount() == 0) throw std::runtime_error("examples/soluc.csv sin filas");
    return soluc;
}

std::string bytesDe(const tables::Table& tabla) {
    std::ostringstream bytes;
    tables::writeDbf(tabla, bytes);
    return bytes.str();
}

std::string documentoVacio() {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SERVICIO><SALIDAS></SALIDAS></SERVICIO>\n";
}

namespace {

void escribirTodo(int fd, std::string_view texto) {
    while (!texto.empty()) {
        const ssize_t escritos = ::write(fd, texto.data(), texto.size());
        if (escritos <= 0) return;
        texto.remove_prefix(static_cast<std::size_t>(escritos));
    }
}

std::string leerTodo(int fd) {
    std::string texto;
    char bloque[4096];
    ssize_t leidos;
    while ((leidos = ::read(fd, bloque, sizeof bloque)) > 0) {
        texto.append(bloque, static_cast<std::size_t>(leidos));
    }
    return texto;
}

// Waits for the child and notes in `fin` how it ended: the signal that killed it, or its code.
template <class Fin>
void esperar(pid_t pid, Fin& fin) {
    int estado = 0;
    ::waitpid(pid, &estado, 0);
    if (WIFSIGNALED(estado)) fin.senal = WTERMSIG(estado);
    if (WIFEXITED(estado)) fin.codigo = WEXITSTATUS(estado);
}

}  // namespace

Salida ejecutar(const fs::path& programa, const std::vector<std::string>& argumentos,
                const std::function<void()>& preparar, bool salidaCerrada) {
    int out[2];
    int err[2];
    if (::pipe(out) != 0 || ::pipe(err) != 0) throw std::runtime_error("pipe");
    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork");
    if (pid == 0) {
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        for (const int fd : {out[0], out[1], err[0], err[1]}) ::close(fd);
        // Whatever this process ignores, the program starts as a shell would start it.
        defaultWriteSignals();
        if (preparar) preparar();
        std::vector<std::string> todos{programa.string()};
        todos.insert(todos.end(), argumentos.begin(), argumentos.end());
        std::vector<char*> argv;
        for (std::string& argumento : todos) argv.push_back(argumento.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    Salida salida;
    if (salidaCerrada) {
        ::close(out[0]);
    } else {
        salida.out = leerTodo(out[0]);
        ::close(out[0]);
    }
    salida.err = leerTodo(err[0]);
    ::close(err[0]);
    esperar(pid, salida);
    return salida;
}

Final enHijo(const std::function<std::string()>& trabajo, const std::function<void()>& preparar,
             unsigned segundos) {
    int tubo[2];
    if (::pipe(tubo) != 0) throw std::runtime_error("pipe");
    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork");
    if (pid == 0) {
        ::close(tubo[0]);
        ::alarm(segundos);
        int codigo = 0;
        std::string informe;
        try {
            if (preparar) preparar();
            informe = trabajo();
        } catch (const Error& error) {
            informe = error.what();
            codigo = 3;
        } catch (const std::exception& error) {
            informe = std::string("excepción ajena: ") + error.what();
            codigo = 4;
        }
        escribirTodo(tubo[1], informe);
        ::_exit(codigo);
    }
    ::close(tubo[1]);
    Final final;
    final.informe = leerTodo(tubo[0]);
    ::close(tubo[0]);
    esperar(pid, final);
    return final;
}

std::function<void()> limiteDeArchivo(std::size_t bytes, bool matar) {
    return [bytes, matar] {
        const rlimit limite{bytes, bytes};
        ::setrlimit(RLIMIT_FSIZE, &limite);
        // Both programs ignore SIGXFSZ from their start, so that a write past the limit fails
        // like a full disk (EFBIG): the refusing child does the same. The killed one gives the
        // signal back its default action on purpose, in this child only: it dies at the very
        // byte of the limit, the way a power cut or a kill would stop a run there.
        if (matar)
            ::signal(SIGXFSZ, SIG_DFL);
        else
            ignoreWriteSignals();
    };
}

bool montajePropio() {
    return ::unshare(CLONE_NEWNS) == 0 &&
           ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

bool montarTmpfs(const fs::path& carpeta, std::size_t bytes) {
    const std::string opciones = "size=" + std::to_string(bytes);
    return ::mount("tmpfs", carpeta.c_str(), "tmpfs", 0, opciones.c_str()) == 0;
}

bool montarSoloLectura(const fs::path& carpeta) {
    return ::mount(carpeta.c_str(), carpeta.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
           ::mount(nullptr, carpeta.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) ==
               0;
}

OtroPrograma::OtroPrograma(std::string tabla) {
    int listo[2];
    int liberar[2];
    if (::pipe(listo) != 0 || ::pipe(liberar) != 0) throw std::runtime_error("pipe");
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork");
    if (pid_ == 0) {
        ::close(listo[0]);
        ::close(liberar[1]);
        try {
            tables::TableComponent componente(tablesFolder(), tabla);
            componente.open();
            escribirTodo(listo[1], "1");
            char nada;
            while (::read(liberar[0], &nada, 1) > 0) {
            }
        } catch (const std::exception&) {
            ::_exit(1);
        }
        ::_exit(0);
    }
    ::close(listo[1]);
    ::close(liberar[0]);
    liberar_ = liberar[1];
    char aviso = 0;
    const ssize_t leido = ::read(listo[0], &aviso, 1);
    ::close(listo[0]);
    if (leido != 1 || aviso != '1')
        throw std::runtime_error("el otro programa no pudo abrir " + tabla);
}

OtroPrograma::~OtroPrograma() {
    ::close(liberar_);
    int estado = 0;
    ::waitpid(pid_, &estado, 0);
}

}  // namespace toa::stress
