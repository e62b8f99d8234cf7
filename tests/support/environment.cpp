/*
 * Saves the variable's current value, or its absence, before setting it, and the destructor puts
 * that saved state back.
 */
#include "tests/support/environment.h"

#include <cstdlib>
#include <utility>

namespace toa::prueba {

ScopedVariable::ScopedVariable(std::string name, const std::optional<std::string>& value)
    : name_(std::move(name)) {
    // The text is copied at once because the pointer getenv returns may not stay valid after the
    // setenv or unsetenv call that follows.
    if (const char* old = std::getenv(name_.c_str())) old_ = old;
    setEnvironmentVariable(name_, value);
}

ScopedVariable::~ScopedVariable() {
    setEnvironmentVariable(name_, old_);
}

}  // namespace toa::prueba
