# Linux on IBM Z, big-endian unlike the archive format; run under qemu-user.
set(CMAKE_SYSTEM_PROCESSOR s390x)
include(${CMAKE_CURRENT_LIST_DIR}/linux-qemu.cmake)
