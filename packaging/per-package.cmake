# Read by CPack once per package: each takes its own install component.
if(CPACK_GENERATOR STREQUAL "TGZ")
  set(CPACK_INSTALL_CMAKE_PROJECTS "${CPACK_UNZRQ_BINARY_DIR};unzrq;tarball;/")
elseif(CPACK_GENERATOR STREQUAL "DEB")
  set(CPACK_INSTALL_CMAKE_PROJECTS "${CPACK_UNZRQ_BINARY_DIR};unzrq;deb;/")
endif()
# Every file in every package bears the release's time, or SOURCE_DATE_EPOCH's where the
# builder sets it. A zip stores local times, so the zone is UTC for whoever builds.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  set(ENV{SOURCE_DATE_EPOCH} "${CPACK_UNZRQ_SOURCE_DATE_EPOCH}")
endif()
set(ENV{TZ} UTC0)
