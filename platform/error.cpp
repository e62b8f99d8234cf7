/*
 * Turns a failure that ended a run into the message the user sees.
 */
#include "platform/error.h"

#include <new>

namespace toa {

std::string failureMessage(const std::exception& failure) {
    if (dynamic_cast<const std::bad_alloc*>(&failure) != nullptr)
        return "No hay memoria suficiente para terminar la ejecución";
    return failure.what();
}

}  // namespace toa
