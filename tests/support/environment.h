#pragma once
#include <optional>
#include <string>

namespace toa::prueba {

// The variable set to `value`, or unset with nullopt, through the system's own call.
void setEnvironmentVariable(const std::string& name, const std::optional<std::string>& value);

// An environment variable set, or unset with nullopt, for as long as the object lives; when it
// goes, the variable gets back the value it had (or is unset again), even when an assertion
// ended the test early.
class ScopedVariable {
  public:
    ScopedVariable(std::string name, const std::optional<std::string>& value);
    ~ScopedVariable();
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

  private:
    std::string name_;
    std::optional<std::string> old_;
};

}  // namespace toa::prueba
