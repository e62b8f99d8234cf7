#pragma once
#include <string>
#include <vector>

namespace toa {

// The arguments of a console program, the program's name first, as UTF-8 text. On Windows they
// come from the wide-character command line (the narrow one is in the ANSI code page, which
// cannot name every file), and the console shows what the program writes as UTF-8; elsewhere
// they are `argv` as it is.
std::vector<std::string> consoleArguments(int argc, char** argv);

}  // namespace toa
