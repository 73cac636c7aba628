# The Windows program's version resource and application manifest, both generated from the
# program's own version, TILEMARK_WINDOW_VERSION (the one its caption shows), not the
# library's: tilemark.rc includes tilemark_version.h and embeds tilemark.manifest from the
# folder this function fills.
function(tilemark_version_resource target)
  set(generated "${CMAKE_CURRENT_BINARY_DIR}/generated")
  # Windows keeps four 16-bit numbers: 1.01 is 1,1,0,0; the text keeps the project's spelling.
  if(NOT TILEMARK_WINDOW_VERSION MATCHES "^([0-9]+)\\.([0-9]+)$")
    message(FATAL_ERROR "TILEMARK_WINDOW_VERSION is '${TILEMARK_WINDOW_VERSION}'; use MAJOR.MINOR")
  endif()
  set(major "${CMAKE_MATCH_1}")
  math(EXPR minor "${CMAKE_MATCH_2}+0")
  set(TILEMARK_VERSION_QUAD "${major}.${minor}.0.0")
  set(TILEMARK_VERSION_COMMAS "${major},${minor},0,0")
  configure_file("${PROJECT_SOURCE_DIR}/windows/resources/tilemark_version.h.in"
                 "${generated}/tilemark_version.h" @ONLY)
  configure_file("${PROJECT_SOURCE_DIR}/windows/resources/tilemark.manifest.in"
                 "${generated}/tilemark.manifest" @ONLY)
  # windres looks for the files that the script names in its include folders.
  target_include_directories(${target} PRIVATE "${generated}")
  # The resource compiler's own dependency list misses files that the script embeds.
  set_property(SOURCE "${PROJECT_SOURCE_DIR}/windows/resources/tilemark.rc" APPEND PROPERTY
               OBJECT_DEPENDS "${generated}/tilemark_version.h" "${generated}/tilemark.manifest"
                              "${PROJECT_SOURCE_DIR}/windows/resources/tilemark.ico")
endfunction()
