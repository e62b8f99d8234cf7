#include "cli/framed_command.h"

#include <exception>

#include "platform/paths.h"

namespace toa::cli {

int framedCommand(const std::string& documento, std::ostream& out, std::ostream& err,
                  const std::function<void()>& run,
                  const std::function<void(std::string_view fallo)>& registrar) {
    return framedCheck(documento, err, [&] {
        try {
            run();
        } catch (const std::exception& failure) {
            if (registrar) registrar(failure.what());
            throw;
        }
        if (registrar) registrar({});
        out << "Proceso finalizado\n";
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
        err << failure.what() << '\n';
        return 1;
    }
}

}  // namespace toa::cli
