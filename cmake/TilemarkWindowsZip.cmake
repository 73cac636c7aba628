# The Windows program as users get it: tilemark-<version>-windows-x64.zip, one folder of that
# name with the static tilemark.exe of the cross build, README.txt (Japanese and English) and
# LICENSE.txt. Text files get Windows line ends; the README is UTF-8 with a byte order mark so
# that every editor on Windows reads its Japanese.
set(TILEMARK_EXE "" CACHE FILEPATH "tilemark.exe of the Windows cross build")
if(NOT TILEMARK_EXE)
  return()
endif()
if(NOT EXISTS "${TILEMARK_EXE}")
  message(STATUS "Windows zip off: ${TILEMARK_EXE} does not exist; build the cross build first")
  return()
endif()

set(TILEMARK_WINDOWS_ZIP_NAME "tilemark-${PROJECT_VERSION}-windows-x64")
set(TILEMARK_WINDOWS_ZIP "${PROJECT_BINARY_DIR}/${TILEMARK_WINDOWS_ZIP_NAME}.zip")
set(texts "${PROJECT_BINARY_DIR}/windows-zip-texts")
set(stage "${PROJECT_BINARY_DIR}/windows-zip")

file(READ "${PROJECT_SOURCE_DIR}/windows/resources/README.txt.in" readme)
string(ASCII 239 187 191 byte_order_mark)
file(CONFIGURE OUTPUT "${texts}/README.txt" CONTENT "${byte_order_mark}${readme}" @ONLY
     NEWLINE_STYLE CRLF)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             "${PROJECT_SOURCE_DIR}/windows/resources/README.txt.in")
configure_file(LICENSE "${texts}/LICENSE.txt" @ONLY NEWLINE_STYLE CRLF)

add_custom_command(
  OUTPUT "${TILEMARK_WINDOWS_ZIP}"
  COMMAND ${CMAKE_COMMAND} -E rm -rf "${stage}"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${stage}/${TILEMARK_WINDOWS_ZIP_NAME}"
  COMMAND ${CMAKE_COMMAND} -E copy "${TILEMARK_EXE}" "${stage}/${TILEMARK_WINDOWS_ZIP_NAME}/tilemark.exe"
  COMMAND ${CMAKE_COMMAND} -E copy "${texts}/README.txt" "${texts}/LICENSE.txt"
          "${stage}/${TILEMARK_WINDOWS_ZIP_NAME}"
  COMMAND ${CMAKE_COMMAND} -E chdir "${stage}"
          ${CMAKE_COMMAND} -E tar cf "${TILEMARK_WINDOWS_ZIP}" --format=zip "${TILEMARK_WINDOWS_ZIP_NAME}"
  DEPENDS "${TILEMARK_EXE}" "${texts}/README.txt" "${texts}/LICENSE.txt"
  COMMENT "Packing ${TILEMARK_WINDOWS_ZIP_NAME}.zip"
  VERBATIM)
add_custom_target(tilemark_windows_zip ALL DEPENDS "${TILEMARK_WINDOWS_ZIP}")
