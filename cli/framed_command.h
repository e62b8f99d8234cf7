#pragma once
#include <functional>
#include <ostream>
#include <string>

namespace toa::cli {

// The frame of both commands, as the window frames its runs: the document must name an existing
// file ("No existe archivo"), then `run` prints its summary and "Proceso finalizado" follows; a
// failure is its message on `err` and nothing more. Exit codes as commands.h says; a summary that
// cannot be written after a completed run is reported on `err` and leaves the code 0.
int framedCommand(const std::string& documento, std::ostream& out, std::ostream& err,
                  const std::function<void()>& run);

}  // namespace toa::cli
