#include "platform/system_message.h"

#include <cerrno>
#include <cstring>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#endif

namespace toa {

std::string systemMessage(int errnoValue) {
    switch (errnoValue) {
        case ENOENT:
            return "no existe";
        case EACCES:
        case EPERM:
            return "no tiene permiso";
        case EROFS:
            return "el disco es de solo lectura";
        case ENOSPC:
#ifdef EDQUOT
        case EDQUOT:
#endif
            return "el disco está lleno";
        case EISDIR:
            return "es una carpeta";
        case ENOTDIR:
            return "una parte de la ruta no es una carpeta";
        case EFBIG:
            return "el archivo es demasiado grande";
        case EBUSY:
        case ETXTBSY:
            return "está en uso";
        case ENOMEM:
            return "no hay memoria suficiente";
        case EIO:
            return "error de entrada/salida del disco";
        case ENAMETOOLONG:
            return "el nombre es demasiado largo";
        default:
            return std::strerror(errnoValue);
    }
}

#ifdef _WIN32
std::string windowsMessage(unsigned long lastError) {
    switch (lastError) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
            return systemMessage(ENOENT);
        case ERROR_ACCESS_DENIED:
            return systemMessage(EACCES);
        case ERROR_WRITE_PROTECT:
            return systemMessage(EROFS);
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return systemMessage(ENOSPC);
        case ERROR_DIRECTORY:
            return systemMessage(ENOTDIR);
        case ERROR_FILE_TOO_LARGE:
            return systemMessage(EFBIG);
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
            return systemMessage(EBUSY);
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY:
            return systemMessage(ENOMEM);
        case ERROR_FILENAME_EXCED_RANGE:
            return systemMessage(ENAMETOOLONG);
        default:
            return std::system_category().message(static_cast<int>(lastError));
    }
}
#endif

}  // namespace toa
