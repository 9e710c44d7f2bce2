# Read by CPack once per package: each takes its own install component.
if(CPACK_GENERATOR STREQUAL "TGZ")
  set(CPACK_INSTALL_CMAKE_PROJECTS "${CPACK_UNZRQ_BINARY_DIR};unzrq;tarball;/")
elseif(CPACK_GENERATOR STREQUAL "DEB")
  # One .deb per component; each one's summary is the first line of its own description.
  set(CPACK_INSTALL_CMAKE_PROJECTS "${CPACK_UNZRQ_BINARY_DIR};unzrq;ALL;/")
  set(CPACK_DEB_COMPONENT_INSTALL ON)
  set(CPACK_COMPONENTS_ALL ${CPACK_UNZRQ_DEB_COMPONENTS})
  unset(CPACK_PACKAGE_DESCRIPTION_SUMMARY)
endif()
# Every file in every package bears the release's time, or SOURCE_DATE_EPOCH's where the
# builder sets it. A zip stores local times, so the zone is UTC for whoever builds.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  set(ENV{SOURCE_DATE_EPOCH} "${CPACK_UNZRQ_SOURCE_DATE_EPOCH}")
endif()
set(ENV{TZ} UTC0)
