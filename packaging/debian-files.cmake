# Run by CPack (CPACK_PRE_BUILD_SCRIPTS) once it has installed into a package's staging
# folder. For the .deb it adds what Debian wants and the other packages need not carry: the
# machine-readable copyright, and the changelog and man page compressed with `gzip -9n` (no
# name or time stamp inside, so the same sources give the same files).
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()

set(root "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
set(doc "${root}/${CPACK_UNZRQ_DOC_DIR}")

# A native package (no Debian revision), so Debian names its changelog changelog.gz.
set(version "${CPACK_PACKAGE_VERSION}")
# A changelog whose newest entry is for another version would mislead.
file(STRINGS "${CPACK_UNZRQ_PACKAGING_DIR}/changelog" head LIMIT_COUNT 1)
string(FIND "${head}" "unzrq (${version}) " at)
if(NOT at EQUAL 0)
  message(FATAL_ERROR "packaging/changelog: the newest entry is not for ${version}: ${head}")
endif()

# file(COPY), not file(INSTALL): CPack has set DESTDIR, which file(INSTALL) would add again.
set(mode FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
file(COPY "${CPACK_UNZRQ_PACKAGING_DIR}/copyright" "${CPACK_UNZRQ_PACKAGING_DIR}/changelog"
  DESTINATION "${doc}" ${mode})
foreach(file "${doc}/changelog" "${root}/${CPACK_UNZRQ_MAN_DIR}/unzrq.1")
  execute_process(COMMAND gzip -9nf "${file}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip -9n ${file} failed: ${status}")
  endif()
endforeach()
