/*
 * Runs a program as a child process, timing it with a steady clock around fork and wait and
 * reading its CPU time and peak memory from the child's resource usage. A run and its floor are
 * measured alternately, and each keeps its least times and largest peak over the repetitions.
 */
#include "bench/medicion.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>

namespace toa::bench {
namespace {

double segundos(const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

// The first repetition takes the times as they come, because a minimum against the
// zero-initialised Medida would stay 0; the peak needs no such case, since a maximum against 0 is
// the new value.
void acumular(Medida& mejor, const Medida& nueva, bool primera) {
    mejor.reloj = primera ? nueva.reloj : std::min(mejor.reloj, nueva.reloj);
    mejor.proceso = primera ? nueva.proceso : std::min(mejor.proceso, nueva.proceso);
    mejor.megas = std::max(mejor.megas, nueva.megas);
}

}  // namespace

Medida ejecutar(const std::vector<std::string>& argumentos) {
    std::vector<char*> argv;
    for (const std::string& argumento : argumentos) {
        argv.push_back(const_cast<char*>(argumento.c_str()));
    }
    argv.push_back(nullptr);
    const auto inicio = std::chrono::steady_clock::now();
    const pid_t hijo = ::fork();
    // exec replaces the child; only if it fails does _exit(127) run, which the parent reads as a
    // non-zero status and reports as a failed command.
    if (hijo == 0) {
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int estado = 0;
    rusage uso{};
    const bool bien = hijo > 0 && ::wait4(hijo, &estado, 0, &uso) == hijo && WIFEXITED(estado) &&
                      WEXITSTATUS(estado) == 0;
    const std::chrono::duration<double> reloj = std::chrono::steady_clock::now() - inicio;
    if (!bien) {
        std::string orden;
        for (const std::string& argumento : argumentos) orden += " " + argumento;
        throw std::runtime_error("falló la orden" + orden);
    }
    // On Linux ru_maxrss is in kilobytes, so 1024 of them make one MB here.
    return {.reloj = reloj.count(),
            .proceso = segundos(uso.ru_utime) + segundos(uso.ru_stime),
            .megas = static_cast<double>(uso.ru_maxrss) / 1024.0};
}

Par medirPar(const std::vector<std::string>& run,
             const std::function<std::vector<std::string>()>& suelo, int repeticiones) {
    Par par;
    std::vector<std::string> argumentosSuelo;
    for (int vez = 0; vez < repeticiones; ++vez) {
        acumular(par.run, ejecutar(run), vez == 0);
        if (vez == 0) argumentosSuelo = suelo();
        acumular(par.suelo, ejecutar(argumentosSuelo), vez == 0);
    }
    return par;
}

}  // namespace toa::bench
