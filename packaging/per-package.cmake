# Read by CPack once per package: each takes its own install component.
if(CPACK_GENERATOR STREQUAL "TGZ")
  set(CPACK_INSTALL_CMAKE_PROJECTS "${CPACK_UNZRQ_BINARY_DIR};unzrq;tarball;/")
elseif(CPACK_GENERATOR STREQUAL "DEB")
  set(CPACK_INSTALL_CMAKE_PROJECTS "${CPACK_UNZRQ_BINARY_DIR};unzrq;deb;/")
endif()
