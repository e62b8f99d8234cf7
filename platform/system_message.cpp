/*
 * Turns a system error code into the short Spanish reason that follows a failure message.
 * systemMessage maps the common errno values to fixed texts and leaves any other code to the
 * standard library's generic category. writeFailureMessage narrows that to the codes a write
 * itself sets. On Windows, windowsMessage maps each error code onto the errno whose text it
 * shares, so one cause reads the same on both platforms.
 */
#include "platform/system_message.h"

#include <cerrno>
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
        // EDQUOT is not defined on every platform, hence the guard. Where it exists, an exceeded
        // quota reads the same as a full disk.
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
            return "error de lectura o escritura en el disco";
        case ENAMETOOLONG:
            return "el nombre es demasiado largo";
        case EPIPE:
            return "nadie lee ya la salida";
        default:
            // Any unlisted code gets the generic category's message, worded by the standard
            // library rather than in these Spanish texts.
            return std::generic_category().message(errnoValue);
    }
}

std::string writeFailureMessage(int errnoValue) {
    switch (errnoValue) {
        case ENOSPC:
#ifdef EDQUOT
        case EDQUOT:
#endif
        case EFBIG:
        case EIO:
        case EPIPE:
            return systemMessage(errnoValue);
        default:
            // For example, errno still holding ENOENT from an earlier lookup yields "error de
            // escritura", not "no existe".
            return "error de escritura";
    }
}

#ifdef _WIN32

// Each Windows code is sent through systemMessage with the errno it matches, so
// ERROR_PATH_NOT_FOUND gives "no existe", just as ENOENT does.
std::string windowsMessage(unsigned long errorCode) {
    switch (errorCode) {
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
        case ERROR_CRC:
        case ERROR_READ_FAULT:
        case ERROR_WRITE_FAULT:
            return systemMessage(EIO);
        case ERROR_FILENAME_EXCED_RANGE:
            return systemMessage(ENAMETOOLONG);
        default:
            // Any code not listed gets the system category's own message for it.
            return std::system_category().message(static_cast<int>(errorCode));
    }
}

#endif

}  // namespace toa
