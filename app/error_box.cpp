/*
 * Appends a full stop to any non-empty message lacking one; an empty message stays empty.
 */
#include "app/error_box.h"

namespace toa::app {

std::string errorBoxText(std::string_view message) {
    std::string text(message);
    if (!text.empty() && text.back() != '.') text += '.';
    return text;
}

}  // namespace toa::app
