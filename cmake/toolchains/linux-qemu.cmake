# Cross-builds for Linux on another CPU with Debian's cross compilers and runs what it
# builds under qemu-user. Included by the file of each CPU, which names the CPU as Debian's
# triplet and qemu-user do.
set(CMAKE_SYSTEM_NAME Linux)

set(UNZRQ_TRIPLET ${CMAKE_SYSTEM_PROCESSOR}-linux-gnu)
set(CMAKE_C_COMPILER ${UNZRQ_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${UNZRQ_TRIPLET}-g++)

set(CMAKE_FIND_ROOT_PATH /usr/${UNZRQ_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The target's dynamic loader and libraries come from the cross packages' root. The library
# path comes first, since the machine's ld.so.cache lists that CPU's own libraries where
# they are installed as a second dpkg architecture (scripts/install-deps.sh does so for
# arm64), and a loader of one glibc build with the libraries of another can hang. No
# binfmt_misc is needed: the end-to-end tests start the program under the same command.
# Cached, so that scripts/check-packages.sh runs the packaged programs the same way.
find_program(UNZRQ_QEMU qemu-${CMAKE_SYSTEM_PROCESSOR})
if(UNZRQ_QEMU)
  set(UNZRQ_EMULATOR ${UNZRQ_QEMU} -L /usr/${UNZRQ_TRIPLET}
                     -E LD_LIBRARY_PATH=/usr/${UNZRQ_TRIPLET}/lib
      CACHE INTERNAL "The command that runs this CPU's programs here")
  set(CMAKE_CROSSCOMPILING_EMULATOR ${UNZRQ_EMULATOR})
endif()
