// Another Windows program holding a table open, as the timetabling program does while it works:
//   retener_tabla.exe ARCHIVO exclusiva|compartida FIN
// opens ARCHIVO (not sharing it at all, or sharing reading and writing but not its deletion),
// prints "retenida" and keeps it open until the file FIN exists.
#include <windows.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fputs("Uso: retener_tabla ARCHIVO exclusiva|compartida FIN\n", stderr);
        return 2;
    }
    const DWORD share =
        std::strcmp(argv[2], "exclusiva") == 0 ? 0 : FILE_SHARE_READ | FILE_SHARE_WRITE;
    const HANDLE file = CreateFileA(argv[1], GENERIC_READ | GENERIC_WRITE, share, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        std::fprintf(stderr, "No se puede abrir %s (error %lu)\n", argv[1], GetLastError());
        return 1;
    }
    std::puts("retenida");
    std::fflush(stdout);
    while (GetFileAttributesA(argv[3]) == INVALID_FILE_ATTRIBUTES) Sleep(20);
    CloseHandle(file);
    return 0;
}
