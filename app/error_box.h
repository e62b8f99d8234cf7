#pragma once
#include <string>
#include <string_view>

namespace toa::app {

// A failure's message as the error box shows it: with a full stop where it has none.
std::string errorBoxText(std::string_view message);

}  // namespace toa::app
