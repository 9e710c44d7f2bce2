# Run by CPack (CPACK_PRE_BUILD_SCRIPTS) once it has installed into a package's staging
# folder, for every Linux package: it sets the modes packages want, whatever the umask of
# whoever builds, and drops the compiler's notes from the programs. For the .deb it adds
# what Debian wants and the other packages need not carry: the machine-readable copyright,
# and the changelog and man pages compressed with `gzip -9n` (no name or time stamp inside,
# so the same sources give the same files).
set(root "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/${CPACK_PACKAGING_INSTALL_PREFIX}")
set(doc "${root}/${CPACK_UNZRQ_DOC_DIR}")
set(programs)
set(pages)
foreach(name ${CPACK_UNZRQ_PROGRAMS})
  list(APPEND programs "${root}/${CPACK_UNZRQ_BIN_DIR}/${name}")
  list(APPEND pages "${root}/${CPACK_UNZRQ_MAN_DIR}/${name}.1")
endforeach()
# One slash between parts, so that the programs' paths compare as strings.
list(TRANSFORM programs REPLACE "/+" "/")

if(CPACK_GENERATOR STREQUAL "DEB")
  # Without it the .deb would silently depend on nothing.
  find_program(UNZRQ_SHLIBDEPS dpkg-shlibdeps)
  if(NOT UNZRQ_SHLIBDEPS)
    message(FATAL_ERROR "The .deb needs dpkg-shlibdeps to find the libraries the program "
                        "depends on; it comes with Debian's dpkg-dev package "
                        "(scripts/install-deps.sh installs it).")
  endif()

  # A native package (no Debian revision), so Debian names its changelog changelog.gz.
  set(version "${CPACK_PACKAGE_VERSION}")
  # A changelog whose newest entry is for another version would mislead.
  file(STRINGS "${CPACK_UNZRQ_PACKAGING_DIR}/changelog" head LIMIT_COUNT 1)
  string(FIND "${head}" "unzrq (${version}) " at)
  if(NOT at EQUAL 0)
    message(FATAL_ERROR "packaging/changelog: the newest entry is not for ${version}: ${head}")
  endif()

  # file(COPY), not file(INSTALL): CPack has set DESTDIR, which file(INSTALL) would add again.
  file(COPY "${CPACK_UNZRQ_PACKAGING_DIR}/copyright" "${CPACK_UNZRQ_PACKAGING_DIR}/changelog"
    DESTINATION "${doc}")
  foreach(file "${doc}/changelog" ${pages})
    execute_process(COMMAND gzip -9nf "${file}" RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "gzip -9n ${file} failed: ${status}")
    endif()
  endforeach()
endif()

# The .comment section holds only the compiler's name and version.
foreach(program ${programs})
  execute_process(COMMAND "${CPACK_UNZRQ_STRIP}" --remove-section=.comment
                          --remove-section=.note "${program}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${CPACK_UNZRQ_STRIP} could not strip ${program}: ${status}")
  endif()
endforeach()

# Folders 0755, the programs 0755, every other file 0644.
file(GLOB_RECURSE entries LIST_DIRECTORIES true "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
foreach(entry "${CPACK_TEMPORARY_INSTALL_DIRECTORY}" ${entries})
  list(FIND programs "${entry}" program)
  if(IS_DIRECTORY "${entry}" OR program GREATER_EQUAL 0)
    file(CHMOD "${entry}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
         GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  else()
    file(CHMOD "${entry}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  endif()
endforeach()
