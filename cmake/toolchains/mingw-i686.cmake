# Cross-builds the 32-bit Windows program with Debian's mingw-w64 and runs what it builds
# under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(UNZRQ_MINGW i686-w64-mingw32)
# The posix thread model: GoogleTest needs std::condition_variable, which the win32 one
# lacks in this GCC; -static links winpthread in, so no DLL comes with it.
set(CMAKE_C_COMPILER ${UNZRQ_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${UNZRQ_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${UNZRQ_MINGW}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${UNZRQ_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Only the system's own DLLs at run time.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Every program built here runs under Wine, in a 32-bit prefix of its own inside the build
# folder (scripts/wine-prefix.sh makes it); with wine64 installed, a prefix Wine made by
# itself would be 64-bit.
find_program(UNZRQ_WINE wine)
if(UNZRQ_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR
      ${CMAKE_COMMAND} -E env WINEPREFIX=${CMAKE_BINARY_DIR}/wine WINEARCH=win32 WINEDEBUG=-all
      WINEDLLOVERRIDES=mscoree,mshtml= ${UNZRQ_WINE})
endif()
