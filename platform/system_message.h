#pragma once
#include <string>

// The system's reasons for a failure, in Spanish for the common causes; the system's own text only
// for the rest.
namespace toa {

// An errno value (POSIX) or the C library's view of a Windows failure.
std::string systemMessage(int errnoValue);

#ifdef _WIN32
// A value of GetLastError().
std::string windowsMessage(unsigned long lastError);
#endif

}  // namespace toa
