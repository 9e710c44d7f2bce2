# find_package(zrq): the imported target zrq::zrq, the shared library with its header.
include("${CMAKE_CURRENT_LIST_DIR}/zrqTargets.cmake")
