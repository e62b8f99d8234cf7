/*
 * Checks the Spanish wording that systemMessage gives for common errno values and that
 * writeFailureMessage trusts errno only when it names a cause a write can have. Anything outside
 * the table falls back to the system's own strerror text, and a code a write cannot cause becomes
 * the generic "error de escritura".
 */
#include "platform/system_message.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace toa {
namespace {

TEST(SystemMessage, TheCommonCausesInSpanishTheRestInTheSystemsWords) {
    // Pairs of errno value and expected text; several codes share one sentence, as EACCES and
    // EPERM do.
    const struct {
        int code;
        const char* text;
    } cases[] = {
        {ENOENT, "no existe"},
        {EACCES, "no tiene permiso"},
        {EPERM, "no tiene permiso"},
        {EROFS, "el disco es de solo lectura"},
        {ENOSPC, "el disco está lleno"},
#ifdef EDQUOT  // not on Windows
        {EDQUOT, "el disco está lleno"},
#endif
        {EISDIR, "es una carpeta"},
        {ENOTDIR, "una parte de la ruta no es una carpeta"},
        {EFBIG, "el archivo es demasiado grande"},
        {EBUSY, "está en uso"},
        {ETXTBSY, "está en uso"},
        {ENOMEM, "no hay memoria suficiente"},
        {EIO, "error de lectura o escritura en el disco"},
        {ENAMETOOLONG, "el nombre es demasiado largo"},
        {EPIPE, "nadie lee ya la salida"},
    };
    // The code is streamed on failure so a mismatch names the errno value, not just the row.
    for (const auto& c : cases) EXPECT_EQ(systemMessage(c.code), c.text) << c.code;
    // ELOOP is absent from the table, so its message must be exactly what strerror returns for it.
    EXPECT_EQ(systemMessage(ELOOP), std::strerror(ELOOP));
}

// After a failed stream write errno may hold anything an earlier call left: only the causes of
// a failed write are believed.
TEST(SystemMessage, AFailedWriteIsExplainedOnlyByTheCausesOfAWrite) {
    // Only these causes, a full disk, quota, file too large, I/O error or broken pipe, are
    // reported as themselves after a failed write.
    for (const int cause : {ENOSPC,
#ifdef EDQUOT
                            EDQUOT,
#endif
                            EFBIG, EIO, EPIPE})
        EXPECT_EQ(writeFailureMessage(cause), systemMessage(cause)) << cause;
    // Zero and codes such as ENOENT or EINTR are leftovers from earlier calls; each yields the
    // same generic message.
    for (const int stale : {0, ENOENT, EACCES, EINTR})
        EXPECT_EQ(writeFailureMessage(stale), "error de escritura") << stale;
}

}  // namespace
}  // namespace toa
