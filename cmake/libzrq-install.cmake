# What users of libzrq get. On Windows the zip holds zrq.dll, its import library and the
# header beside the programs. On Linux: the shared and static libraries, the header, its
# manual page, a pkg-config file and a CMake package (find_package(zrq), target zrq::zrq).
# The .tar.gz and a plain `cmake --install` put them under lib/, found from wherever the
# tree is moved; the .debs split them as Debian does, libzrq1 the shared library and
# libzrq-dev the rest, under Debian's folder for the CPU's libraries.
if(WIN32)
  # ld would write the time of the link into the DLL's table of exports, so that no two
  # builds gave the same zip.
  target_link_options(libzrq_shared PRIVATE -Wl,--no-insert-timestamp)
  # Windows asks no execute bit of a DLL, and the zip's files other than programs have none.
  install(TARGETS libzrq_shared RUNTIME DESTINATION . PERMISSIONS OWNER_READ OWNER_WRITE
          GROUP_READ WORLD_READ ARCHIVE DESTINATION .)
  install(FILES include/zrq.h DESTINATION .)
  return()
endif()

include(CMakePackageConfigHelpers)
set_target_properties(libzrq_shared PROPERTIES EXPORT_NAME zrq)
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/zrqConfigVersion.cmake
                                 COMPATIBILITY SameMajorVersion)

# libzrq_files(LIBRARY DEVELOPMENT LIBDIR PREFIX [EXCLUDE_FROM_ALL]): the shared library
# into component LIBRARY, all else into DEVELOPMENT, under LIBDIR; the pkg-config file
# finds the tree at PREFIX, or beside itself where PREFIX is empty.
function(libzrq_files library development libdir prefix)
  install(TARGETS libzrq_shared EXPORT zrq-${development}
          LIBRARY DESTINATION ${libdir} COMPONENT ${library} NAMELINK_COMPONENT ${development}
                  ${ARGN}
          INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
  install(TARGETS libzrq_static ARCHIVE DESTINATION ${libdir} COMPONENT ${development} ${ARGN})
  install(FILES include/zrq.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT ${development}
          ${ARGN})
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/zrq.3 DESTINATION ${CMAKE_INSTALL_MANDIR}/man3
          COMPONENT ${development} ${ARGN})
  set(cmake_dir ${libdir}/cmake/zrq)
  install(EXPORT zrq-${development} NAMESPACE zrq:: FILE zrqTargets.cmake
          DESTINATION ${cmake_dir} COMPONENT ${development} ${ARGN})
  install(FILES cmake/libzrq/zrqConfig.cmake ${CMAKE_CURRENT_BINARY_DIR}/zrqConfigVersion.cmake
          DESTINATION ${cmake_dir} COMPONENT ${development} ${ARGN})
  set(LIBZRQ_PC_PREFIX "${prefix}")
  if(NOT prefix)
    # As many steps up from lib/pkgconfig as it is deep.
    string(REGEX REPLACE "[^/]+" ".." up ${libdir}/pkgconfig)
    set(LIBZRQ_PC_PREFIX "\${pcfiledir}/${up}")
  endif()
  set(LIBZRQ_PC_LIBDIR ${libdir})
  set(pc ${CMAKE_CURRENT_BINARY_DIR}/${development}/zrq.pc)
  configure_file(cmake/libzrq/zrq.pc.in ${pc} @ONLY)
  install(FILES ${pc} DESTINATION ${libdir}/pkgconfig COMPONENT ${development} ${ARGN})
endfunction()

libzrq_files(tarball tarball ${CMAKE_INSTALL_LIBDIR} "")
# Where packaging/staging.cmake finds the page to compress for the .deb.
set(CPACK_UNZRQ_LIBRARY_MAN_DIR ${CMAKE_INSTALL_MANDIR}/man3)
# Debian's multiarch folder, which a CPU's compiler knows as its library architecture.
if(NOT CMAKE_LIBRARY_ARCHITECTURE)
  message(FATAL_ERROR "The compiler names no library architecture for the .debs' lib/ folder")
endif()
libzrq_files(libzrq1 libzrq-dev lib/${CMAKE_LIBRARY_ARCHITECTURE} /usr EXCLUDE_FROM_ALL)

# The .debs of the library. Programs built against libzrq1 depend on the version that
# brought each function they call (its symbols file), or on this one (shlibs); ldconfig
# runs once for all libraries installed together (the trigger).
list(APPEND CPACK_UNZRQ_DEB_COMPONENTS libzrq1 libzrq-dev)
set(CPACK_DEBIAN_LIBZRQ1_PACKAGE_NAME libzrq1)
set(CPACK_DEBIAN_LIBZRQ1_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_LIBZRQ1_DESCRIPTION "C library for ZRQ archives
libzrq reads, checks, extracts and writes ZRQ archives, with the same reader,
name rules and disk writer as the unzrq and zrq programs, so that the three
never disagree about an archive.

This package holds the shared library.")
# What it depends on packaging/staging.cmake finds, as CPack's own search would put
# ldconfig into maintainer scripts.
set(CPACK_DEBIAN_LIBZRQ1_PACKAGE_SHLIBDEPS OFF)
set(control ${CMAKE_CURRENT_BINARY_DIR}/libzrq1)
configure_file(packaging/libzrq1.symbols ${control}/symbols COPYONLY)
configure_file(packaging/libzrq1.triggers ${control}/triggers COPYONLY)
file(WRITE ${control}/shlibs "libzrq ${PROJECT_VERSION_MAJOR} libzrq1 (>= ${PROJECT_VERSION})\n")
set(CPACK_DEBIAN_LIBZRQ1_PACKAGE_CONTROL_EXTRA ${control}/symbols ${control}/shlibs
                                               ${control}/triggers)
set(CPACK_DEBIAN_LIBZRQ1_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_DEBIAN_LIBZRQ-DEV_PACKAGE_NAME libzrq-dev)
set(CPACK_DEBIAN_LIBZRQ-DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_LIBZRQ-DEV_PACKAGE_DEPENDS "libzrq1 (= ${PROJECT_VERSION})")
set(CPACK_DEBIAN_LIBZRQ-DEV_DESCRIPTION "C library for ZRQ archives (development files)
libzrq reads, checks, extracts and writes ZRQ archives, with the same reader,
name rules and disk writer as the unzrq and zrq programs, so that the three
never disagree about an archive.

This package holds the header, the manual page, the static library, and the
files pkg-config and CMake's find_package(zrq) find it by.")

# The .deb of the Python module (cmake/python.cmake's component): ctypes over libzrq1, the
# same bytes for every CPU.
list(APPEND CPACK_UNZRQ_DEB_COMPONENTS python)
set(CPACK_DEBIAN_PYTHON_PACKAGE_NAME python3-zrq)
set(CPACK_DEBIAN_PYTHON_PACKAGE_ARCHITECTURE all)
set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS "libzrq1 (>= ${PROJECT_VERSION}), python3")
set(CPACK_DEBIAN_PYTHON_DESCRIPTION "Python module for ZRQ archives
The module zrq reads, checks, extracts and writes ZRQ archives in the shape of
zipfile and tarfile, through libzrq, the library of the unzrq and zrq
programs, so that all of them agree about an archive.")
