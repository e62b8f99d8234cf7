#pragma once
#include <string>

// Why the system refused, in Spanish, for the messages that name what failed: "No se pudo
// escribir el archivo X: el disco está lleno".
namespace toa {

// The common causes in Spanish (a file missing, no permission, a read-only or full disk, a folder
// where a file was expected, a file too large, in use, no memory, a faulty disk, a name too
// long); any other code in the system's own words.
std::string systemMessage(int errnoValue);

// Why a stream write failed, from errno as it stands after it: the reason when errno holds one a
// write fails with (a full disk or quota, the file-size limit, a faulty disk, a closed pipe),
// else "error de escritura", since errno may still hold what an earlier, unrelated call left.
std::string writeFailureMessage(int errnoValue);

#ifdef _WIN32
// The same for a Windows error code (GetLastError), with the same texts.
std::string windowsMessage(unsigned long errorCode);
#endif

}  // namespace toa
