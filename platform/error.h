#pragma once
#include <exception>
#include <stdexcept>
#include <string>

namespace toa {

// A failure that ends a run. The message is UTF-8 Spanish text, shown to the user as it stands.
class Error : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// What the user is told of a failure that ended a run: an Error's own message; for memory that
// ran out (std::bad_alloc, wherever it came from) a Spanish sentence instead of the library's
// "std::bad_alloc". Nothing is changed on disk by such a run: the runs replace files atomically.
std::string failureMessage(const std::exception& failure);

}  // namespace toa
