#pragma once
#include <functional>
#include <ostream>
#include <string>
#include <string_view>

namespace toa::cli {

// The frame of both commands, as the window frames its runs: the document must name an existing
// file ("No existe archivo"), then `run` prints its summary and "Proceso finalizado" follows; a
// failure is its message on `err` and nothing more. Exit codes as commands.h says; a summary that
// cannot be written after a completed run is reported on `err` and leaves the code 0. Once the
// run has been tried, `registrar` is told its failure's message, or empty text when it succeeded.
int framedCommand(const std::string& documento, std::ostream& out, std::ostream& err,
                  const std::function<void()>& run,
                  const std::function<void(std::string_view fallo)>& registrar = {});

// The frame of a check: the same document test, a failure's message on `err`; no closing line.
int framedCheck(const std::string& documento, std::ostream& err, const std::function<void()>& run);

}  // namespace toa::cli
