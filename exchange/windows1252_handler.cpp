#include "exchange/windows1252_handler.h"

#include <libxml/encoding.h>
#include <libxml/xmlstring.h>

#include <array>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "platform/ansi.h"

namespace toa::xml {
namespace {

// libxml2's results of a conversion step besides the number of bytes produced.
constexpr int kTranscodingFailed = -2;

// The undefined byte a conversion stopped at, until asked for.
thread_local std::optional<unsigned char> undefinedByte;

// Each byte as UTF-8; empty for the undefined ones.
const std::array<std::string, 256>& utf8OfBytes() {
    static const std::array<std::string, 256> table = [] {
        std::array<std::string, 256> bytes;
        for (std::size_t b = 0; b < bytes.size(); ++b) {
            if (windows1252Character(static_cast<unsigned char>(b)))
                bytes[b] = utf8FromAnsi(std::string(1, static_cast<char>(b)));
        }
        return bytes;
    }();
    return table;
}

// Windows-1252 to UTF-8. Stops where the output is full (libxml2 calls again with the rest), or
// at an undefined byte, which fails the conversion there.
int toUtf8(unsigned char* out, int* outlen, const unsigned char* in, int* inlen) {
    const std::array<std::string, 256>& table = utf8OfBytes();
    int read = 0;
    int written = 0;
    int result = 0;
    while (read < *inlen) {
        const std::string& utf8 = table[in[read]];
        if (utf8.empty()) {
            undefinedByte = in[read];
            result = kTranscodingFailed;
            break;
        }
        const int size = static_cast<int>(utf8.size());
        if (written + size > *outlen) break;
        std::memcpy(out + written, utf8.data(), utf8.size());
        written += size;
        ++read;
    }
    *inlen = read;
    *outlen = written;
    return result == 0 ? written : result;
}

// The length of the UTF-8 sequence a lead byte starts (libxml2's own text is valid UTF-8).
int sequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    return 4;
}

// UTF-8 to Windows-1252. Stops where the output is full or the input ends inside a character
// (libxml2 keeps the rest for the next call), or at a character the code page lacks, which
// libxml2 then writes as a character reference.
int fromUtf8(unsigned char* out, int* outlen, const unsigned char* in, int* inlen) {
    int read = 0;
    int written = 0;
    int result = 0;
    while (read < *inlen && written < *outlen) {
        int length = sequenceLength(in[read]);
        if (read + length > *inlen) break;
        const int character = xmlGetUTF8Char(in + read, &length);
        const std::optional<unsigned char> byte =
            character < 0 ? std::nullopt : windows1252Byte(static_cast<char32_t>(character));
        if (!byte) {
            result = kTranscodingFailed;
            break;
        }
        out[written++] = *byte;
        read += length;
    }
    *inlen = read;
    *outlen = written;
    return result == 0 ? written : result;
}

}  // namespace

std::optional<std::string> takeConversionFault() {
    const std::optional<unsigned char> byte = std::exchange(undefinedByte, std::nullopt);
    if (!byte) return std::nullopt;
    constexpr char kDigits[] = "0123456789ABCDEF";
    return std::string("el byte 0x") + kDigits[*byte >> 4] + kDigits[*byte & 0x0F] +
           " no es ningún carácter de windows-1252";
}

void registerWindows1252Encoding() {
    // libxml2 keeps the handler and frees it when it cleans up: registered twice, it would be
    // freed twice.
    static std::once_flag registered;
    std::call_once(registered, [] {
        xmlNewCharEncodingHandler("WINDOWS-1252", &toUtf8, &fromUtf8);
        xmlAddEncodingAlias("WINDOWS-1252", "CP1252");
    });
}

}  // namespace toa::xml
