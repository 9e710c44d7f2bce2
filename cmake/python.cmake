# The Python package zrq (python/zrq), ctypes over libzrq: its tests, and where it goes.

# Debian's pytest-3 runs the tests with the system's python3, which holds python3-pytest,
# whatever other python3 comes first on the PATH. The package is taken from the sources
# and the library from this build; no bytecode is left in the source tree.
if(BUILD_TESTING AND NOT CMAKE_CROSSCOMPILING AND NOT UNZRQ_SANITIZE AND NOT UNZRQ_FUZZ)
  find_program(UNZRQ_PYTEST pytest-3)
  if(UNZRQ_PYTEST)
    add_test(NAME PythonPackage
             COMMAND ${UNZRQ_PYTEST} -q -p no:cacheprovider ${PROJECT_SOURCE_DIR}/python/tests)
    set_tests_properties(PythonPackage PROPERTIES ENVIRONMENT
      "ZRQ_LIBRARY=$<TARGET_FILE:libzrq_shared>;PYTHONPATH=${PROJECT_SOURCE_DIR}/python;PYTHONDONTWRITEBYTECODE=1")
  else()
    list(APPEND UNZRQ_LEFT_OUT "the PythonPackage test (pytest-3 of python3-pytest not found)")
  endif()
endif()

# Where Debian's python3 looks for packages, below the prefix; the package finds the
# library in the prefix's lib folder. Installed only when asked for
# (cmake --install BUILD --component python), as packages take their own components.
if(NOT WIN32)
  install(DIRECTORY python/zrq DESTINATION lib/python3/dist-packages COMPONENT python
          EXCLUDE_FROM_ALL PATTERN __pycache__ EXCLUDE)
endif()
