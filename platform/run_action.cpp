#include "platform/run_action.h"

#include <string>

#include "platform/ansi.h"

namespace toa {

// Lower-cases ASCII letters, then compares. Any other word, the empty one included, yields none.
RunAction runActionNamed(std::string_view word) {
    const std::string lowered = lowerAsciiLetters(word);
    if (lowered == "importar") return RunAction::importar;
    if (lowered == "exportar") return RunAction::exportar;
    return RunAction::none;
}

}  // namespace toa
