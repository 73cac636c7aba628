# Installed for library users: both libraries, the headers, a CMake package (Tilemark::tilemark,
# the shared library, and Tilemark::tilemark_static, the same names a project gets from
# add_subdirectory or FetchContent) and a pkg-config file. On Windows the DLL goes to bin/
# beside the programs that load it, its import library and tilemark.def to lib/.
include(CMakePackageConfigHelpers)
set(config_dir "${CMAKE_INSTALL_LIBDIR}/cmake/Tilemark")
install(TARGETS tilemark_shared tilemark_static EXPORT TilemarkTargets
  RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}" COMPONENT lib
  LIBRARY DESTINATION "${CMAKE_INSTALL_LIBDIR}" COMPONENT lib NAMELINK_COMPONENT dev
  ARCHIVE DESTINATION "${CMAKE_INSTALL_LIBDIR}" COMPONENT dev)
if(TILEMARK_DEF_FILE)
  install(FILES "${TILEMARK_DEF_FILE}" DESTINATION "${CMAKE_INSTALL_LIBDIR}" COMPONENT dev)
endif()
# The version header is made from its .in by the build; the template stays behind.
install(DIRECTORY "${PROJECT_SOURCE_DIR}/include/tilemark"
  DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}" COMPONENT dev FILES_MATCHING PATTERN "*.h*"
  PATTERN "*.in" EXCLUDE)
install(FILES "${TILEMARK_GENERATED_INCLUDE}/tilemark/tilemark_version.h"
  DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}/tilemark" COMPONENT dev)
install(EXPORT TilemarkTargets NAMESPACE Tilemark:: DESTINATION "${config_dir}" COMPONENT dev)
configure_package_config_file("${PROJECT_SOURCE_DIR}/cmake/TilemarkConfig.cmake.in"
  "${PROJECT_BINARY_DIR}/TilemarkConfig.cmake" INSTALL_DESTINATION "${config_dir}")
# N.x serves any request of N.y with y up to x; the major number is the SONAME's.
write_basic_package_version_file("${PROJECT_BINARY_DIR}/TilemarkConfigVersion.cmake"
  COMPATIBILITY SameMajorVersion)
install(FILES "${PROJECT_BINARY_DIR}/TilemarkConfig.cmake"
              "${PROJECT_BINARY_DIR}/TilemarkConfigVersion.cmake"
  DESTINATION "${config_dir}" COMPONENT dev)
file(RELATIVE_PATH TILEMARK_PC_TO_PREFIX "/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/")
configure_file("${PROJECT_SOURCE_DIR}/cmake/tilemark.pc.in" tilemark.pc @ONLY)
install(FILES "${PROJECT_BINARY_DIR}/tilemark.pc"
  DESTINATION "${CMAKE_INSTALL_LIBDIR}/pkgconfig" COMPONENT dev)
