# Run by CPack (CPACK_PRE_BUILD_SCRIPTS) once it has installed into a package's staging
# folder, for every Linux package: it sets the modes packages want, whatever the umask of
# whoever builds, and drops the compiler's notes from the programs and libraries. For each
# .deb it adds what Debian wants and the other packages need not carry: the
# machine-readable copyright, and the changelog and man pages compressed with `gzip -9n`
# (no name or time stamp inside, so the same sources give the same files).
set(top "${CPACK_TEMPORARY_INSTALL_DIRECTORY}")

# Each .deb is staged in a folder of its component, the .tar.gz in the top one.
set(roots)
if(CPACK_GENERATOR STREQUAL "DEB")
  foreach(component ${CPACK_COMPONENTS_ALL})
    list(APPEND roots "${top}/${component}/${CPACK_PACKAGING_INSTALL_PREFIX}")
  endforeach()
else()
  set(roots "${top}/${CPACK_PACKAGING_INSTALL_PREFIX}")
endif()
# One slash between parts and none at the end, so that the files' paths compare as strings.
list(TRANSFORM roots REPLACE "/+" "/")
list(TRANSFORM roots REPLACE "/$" "")

set(programs)
set(pages)
set(libraries)
set(archives)
foreach(root ${roots})
  foreach(name ${CPACK_UNZRQ_PROGRAMS})
    if(EXISTS "${root}/${CPACK_UNZRQ_BIN_DIR}/${name}")
      list(APPEND programs "${root}/${CPACK_UNZRQ_BIN_DIR}/${name}")
      list(APPEND pages "${root}/${CPACK_UNZRQ_MAN_DIR}/${name}.1")
    endif()
  endforeach()
  file(GLOB found "${root}/${CPACK_UNZRQ_LIBRARY_MAN_DIR}/*.3")
  list(APPEND pages ${found})
  file(GLOB found "${root}/lib/*.so.*.*.*" "${root}/lib/*/*.so.*.*.*")
  list(APPEND libraries ${found})
  file(GLOB found "${root}/lib/*.a" "${root}/lib/*/*.a")
  list(APPEND archives ${found})
endforeach()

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

  # Every package has its own folder of documents. A package's shared libraries depend on
  # what dpkg-shlibdeps finds: CPack would find it too, but then calls ldconfig from
  # maintainer scripts, where Debian wants the package's trigger.
  foreach(component ${CPACK_COMPONENTS_ALL})
    string(TOUPPER "${component}" upper)
    set(root "${top}/${component}/${CPACK_PACKAGING_INSTALL_PREFIX}")
    file(GLOB shared "${root}/lib/*/*.so.*.*.*")
    if(shared)
      # Run as CPack runs it: in the package's folder, beside an empty debian/control.
      set(work "${top}/${component}")
      file(WRITE "${work}/debian/control" "")
      file(MAKE_DIRECTORY "${work}/DEBIAN")
      execute_process(COMMAND "${UNZRQ_SHLIBDEPS}" -O ${shared} WORKING_DIRECTORY "${work}"
                      OUTPUT_VARIABLE depends RESULT_VARIABLE status
                      OUTPUT_STRIP_TRAILING_WHITESPACE)
      file(REMOVE_RECURSE "${work}/debian" "${work}/DEBIAN")
      if(NOT status EQUAL 0)
        message(FATAL_ERROR "dpkg-shlibdeps failed on ${shared}: ${status}")
      endif()
      string(REGEX REPLACE "^shlibs:Depends=" "" CPACK_DEBIAN_${upper}_PACKAGE_DEPENDS
             "${depends}")
    endif()
    set(doc "${root}/share/doc/${CPACK_DEBIAN_${upper}_PACKAGE_NAME}")
    # file(COPY), not file(INSTALL): CPack has set DESTDIR, which file(INSTALL) would add
    # again.
    file(COPY "${CPACK_UNZRQ_PACKAGING_DIR}/copyright" "${CPACK_UNZRQ_PACKAGING_DIR}/changelog"
      DESTINATION "${doc}")
    list(APPEND pages "${doc}/changelog")
  endforeach()
  foreach(file ${pages})
    execute_process(COMMAND gzip -9nf "${file}" RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "gzip -9n ${file} failed: ${status}")
    endif()
  endforeach()
endif()

# The .comment section holds only the compiler's name and version. An archive keeps the
# symbols it is linked by, and its members' times stay 0.
foreach(file ${programs} ${libraries} ${archives})
  set(options --remove-section=.comment --remove-section=.note)
  list(FIND archives "${file}" archive)
  if(archive GREATER_EQUAL 0)
    list(APPEND options --strip-debug --enable-deterministic-archives)
  endif()
  execute_process(COMMAND "${CPACK_UNZRQ_STRIP}" ${options} "${file}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${CPACK_UNZRQ_STRIP} could not strip ${file}: ${status}")
  endif()
endforeach()

# Folders 0755, the programs 0755, every other file 0644; a link has no mode of its own.
file(GLOB_RECURSE entries LIST_DIRECTORIES true "${top}/*")
foreach(entry "${top}" ${entries})
  list(FIND programs "${entry}" program)
  if(IS_SYMLINK "${entry}")
    continue()
  elseif(IS_DIRECTORY "${entry}" OR program GREATER_EQUAL 0)
    file(CHMOD "${entry}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
         GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  else()
    file(CHMOD "${entry}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  endif()
endforeach()
