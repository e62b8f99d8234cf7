# Cross-build for 64-bit Windows with Debian's mingw-w64, the POSIX thread model (std::thread,
# std::mutex and std::call_once need it). Programs link statically: they need no DLL but
# Windows' own.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TOA_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TOA_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TOA_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${TOA_MINGW_TRIPLET}-windres)

# Libraries and headers only from the mingw-w64 root and the prefixes given (libxml2, GoogleTest);
# programs that run during the build from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${TOA_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Test programs run under Wine, in a prefix of the build's own with one Wine server for them all.
find_program(TOA_WINE wine)
if(TOA_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR
      ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-test.sh ${CMAKE_BINARY_DIR}/wineprefix)
endif()

# Libraries built for Windows beside the build (libxml2, GoogleTest): -DTOA_WINDOWS_PREFIXES=a;b.
list(APPEND CMAKE_FIND_ROOT_PATH ${TOA_WINDOWS_PREFIXES})
