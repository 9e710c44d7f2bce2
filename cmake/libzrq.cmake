# C, for the programs that show and test the interface as its users write them.
enable_language(C)

# libzrq: the C interface over the core, as a shared library (libzrq.so.1, zrq.dll) and a
# static one. Its objects are compiled once for both, position-independent and with only
# the zrq_* functions visible; the core's objects go into the static library too, so that
# a user links -lzrq alone.
file(GLOB LIBZRQ_SOURCES CONFIGURE_DEPENDS src/libzrq/*.cpp src/libzrq/${UNZRQ_PLATFORM}/*.cpp)
add_library(libzrq_objects OBJECT ${LIBZRQ_SOURCES})
target_link_libraries(libzrq_objects PUBLIC unzrq_core)
target_include_directories(libzrq_objects PUBLIC include)
set_target_properties(libzrq_objects PROPERTIES POSITION_INDEPENDENT_CODE ON
                      CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
target_compile_definitions(libzrq_objects PRIVATE ZRQ_BUILDING
                                                ZRQ_LIBRARY_VERSION="${PROJECT_VERSION}")

add_library(libzrq_shared SHARED $<TARGET_OBJECTS:libzrq_objects>)
target_link_libraries(libzrq_shared PRIVATE unzrq_core)
target_include_directories(libzrq_shared INTERFACE $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include>)
set_target_properties(libzrq_shared PROPERTIES OUTPUT_NAME zrq VERSION ${PROJECT_VERSION}
                                            SOVERSION ${PROJECT_VERSION_MAJOR})
if(WIN32)
  # A DLL that stands alone: its C++ runtime inside, only the system's DLLs beside it.
  set_target_properties(libzrq_shared PROPERTIES PREFIX "")
  target_link_options(libzrq_shared PRIVATE -static -static-libgcc -static-libstdc++)
else()
  # Only zrq_* leave the library, whatever the C++ runtime's headers make visible.
  set(LIBZRQ_EXPORTS ${PROJECT_SOURCE_DIR}/src/libzrq/exports.map)
  target_link_options(libzrq_shared PRIVATE -Wl,--version-script=${LIBZRQ_EXPORTS})
  set_property(TARGET libzrq_shared APPEND PROPERTY LINK_DEPENDS ${LIBZRQ_EXPORTS})
  # A sanitizer's run time is the program's to bring, not the library's.
  if(NOT UNZRQ_SANITIZE AND NOT UNZRQ_FUZZ AND NOT UNZRQ_TSAN)
    target_link_options(libzrq_shared PRIVATE -Wl,--no-undefined)
  endif()
endif()

add_library(libzrq_static STATIC $<TARGET_OBJECTS:libzrq_objects> $<TARGET_OBJECTS:unzrq_core_objects>)
target_include_directories(libzrq_static INTERFACE include)
target_compile_definitions(libzrq_static INTERFACE ZRQ_STATIC)
set_target_properties(libzrq_static PROPERTIES OUTPUT_NAME zrq)
if(WIN32)
  target_link_libraries(libzrq_static INTERFACE ntdll)
  # Beside the DLL's import library, libzrq.dll.a.
  set_target_properties(libzrq_static PROPERTIES OUTPUT_NAME zrq_static)
endif()
