#include "cli/framed_command.h"

#include <cerrno>
#include <exception>

#include "platform/error.h"
#include "platform/paths.h"
#include "platform/system_message.h"

namespace toa::cli {

int framedCommand(const std::string& documento, std::ostream& out, std::ostream& err,
                  const std::function<void()>& run,
                  const std::function<void(std::string_view fallo)>& registrar) {
    return framedCheck(documento, err, [&] {
        try {
            run();
        } catch (const std::exception& failure) {
            if (registrar) registrar(failureMessage(failure));
            throw;
        }
        if (registrar) registrar({});
        errno = 0;
        out << "Proceso finalizado\n";
        // The run is done and its files written: output nobody reads any more (a pipe closed
        // early) or that finds no room does not undo it, so the code stays 0.
        if (!out.flush()) {
            err << "El proceso ha finalizado, pero su resumen no se pudo escribir en la salida "
                   "estándar: "
                << writeFailureMessage(errno) << '\n';
        }
    });
}

int framedCheck(const std::string& documento, std::ostream& err, const std::function<void()>& run) {
    try {
        if (!namesExistingFile(documento)) {
            err << "No existe archivo\n";
            return 1;
        }
        run();
        return 0;
    } catch (const std::exception& failure) {
        err << failureMessage(failure) << '\n';
        return 1;
    }
}

}  // namespace toa::cli
