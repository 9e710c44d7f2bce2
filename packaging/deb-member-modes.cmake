# Run by CPack (CPACK_POST_BUILD_SCRIPTS) after each generator: CPack gives the members of
# the .deb's ar archive (debian-binary, control.tar.gz, data.tar.gz) the modes its files
# had under the builder's umask; here they become 0644, so the .deb's bytes do not depend
# on the umask. Each member's header is 60 bytes, its mode the 8 at 40, in octal.
foreach(package ${CPACK_PACKAGE_FILES})
  if(NOT package MATCHES "\\.deb$")
    continue()
  endif()
  file(SIZE "${package}" size)
  file(WRITE "${CPACK_TOPLEVEL_DIRECTORY}/mode" "100644  ")
  # After the ar magic "!<arch>\n"; each member's data is padded to an even length.
  set(at 8)
  while(at LESS size)
    file(READ "${package}" header OFFSET ${at} LIMIT 60)
    string(SUBSTRING "${header}" 58 2 end)
    if(NOT end STREQUAL "`\n")
      message(FATAL_ERROR "${package}: no ar member header at ${at}")
    endif()
    string(SUBSTRING "${header}" 40 8 mode)
    if(NOT mode STREQUAL "100644  ")
      math(EXPR mode_at "${at} + 40")
      execute_process(COMMAND dd "of=${package}" bs=1 seek=${mode_at} conv=notrunc status=none
                      INPUT_FILE "${CPACK_TOPLEVEL_DIRECTORY}/mode" RESULT_VARIABLE status)
      if(NOT status EQUAL 0)
        message(FATAL_ERROR "dd could not set a member's mode in ${package}: ${status}")
      endif()
    endif()
    string(SUBSTRING "${header}" 48 10 member_size)
    string(STRIP "${member_size}" member_size)
    math(EXPR at "${at} + 60 + (${member_size} + 1) / 2 * 2")
  endwhile()
endforeach()
