# The Python package zrq (python/zrq), ctypes over libzrq: its tests, and where it goes.

# Debian's pytest-3 runs the tests with the system's python3, which holds python3-pytest,
# whatever other python3 comes first on the PATH. The package is taken from the sources
# and the library from this build; no bytecode is left in the source tree.
if(BUILD_TESTING AND NOT CMAKE_CROSSCOMPILING AND NOT UNZRQ_FUZZ)
  find_program(UNZRQ_PYTEST pytest-3)
  if(UNZRQ_PYTEST)
    set(UNZRQ_PYTEST_ENVIRONMENT "ZRQ_LIBRARY=$<TARGET_FILE:libzrq_shared>"
        "PYTHONPATH=${PROJECT_SOURCE_DIR}/python" PYTHONDONTWRITEBYTECODE=1)
    if(UNZRQ_SANITIZE)
      # A sanitized library runs in a python3 that is not: the sanitizers' run-time
      # libraries must be loaded before anything else, and the memory the interpreter
      # still holds when it ends is no leak of ours.
      if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        set(runtimes libasan.so libubsan.so)
      else()
        set(runtimes libclang_rt.asan-${CMAKE_SYSTEM_PROCESSOR}.so)
      endif()
      set(preload)
      foreach(runtime ${runtimes})
        execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${runtime}
                        OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
        list(APPEND preload ${path})
      endforeach()
      list(JOIN preload " " preload)
      list(APPEND UNZRQ_PYTEST_ENVIRONMENT "LD_PRELOAD=${preload}" ASAN_OPTIONS=detect_leaks=0)
    endif()
    add_test(NAME PythonPackage
             COMMAND ${UNZRQ_PYTEST} -q -p no:cacheprovider ${PROJECT_SOURCE_DIR}/python/tests)
    set_tests_properties(PythonPackage PROPERTIES ENVIRONMENT "${UNZRQ_PYTEST_ENVIRONMENT}")
  else()
    list(APPEND UNZRQ_LEFT_OUT "the PythonPackage test (pytest-3 of python3-pytest not found)")
  endif()
endif()

# Where Debian's python3 looks for packages, below the prefix; the package finds the
# library in the prefix's lib folder. A plain `cmake --install` and the .tar.gz hold it;
# python3-zrq takes its own component.
if(NOT WIN32)
  install(DIRECTORY python/zrq DESTINATION lib/python3/dist-packages COMPONENT tarball
          PATTERN __pycache__ EXCLUDE)
  install(DIRECTORY python/zrq DESTINATION lib/python3/dist-packages COMPONENT python
          EXCLUDE_FROM_ALL PATTERN __pycache__ EXCLUDE)
endif()
