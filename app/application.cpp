/*
 * Holds the help file path in one function-local static string, set and read through two
 * functions, and finds the document folder, giving none whenever the lookup throws.
 */
#include "app/application.h"

#include <exception>

#include "platform/paths.h"

namespace toa::app {

namespace {

std::string& helpFileValue() {
    static std::string value;
    return value;
}

}  // namespace

void setHelpFile(std::string_view windowsPath) {
    helpFileValue() = windowsPath;
}

const std::string& helpFile() {
    return helpFileValue();
}

std::optional<std::filesystem::path> documentFolder() {
    try {
        return entryNamed(tablesFolder(), "ardel");
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace toa::app
