# The Windows program as users get it: tilemark-<version>-windows-x64.zip, one folder of that
# name with the static tilemark.exe of the cross build, README.txt (Japanese and English) and
# LICENSE.txt. Text files get Windows line ends; the README is UTF-8 with a byte order mark so
# that every editor on Windows reads its Japanese.
# Beside it, for developers, tilemark-<version>-windows-x64-dev.zip: the cross build's
# installed library tree (TILEMARK_WINDOWS_PREFIX) with its own README.txt and LICENSE.txt.
if(TILEMARK_EXE AND NOT EXISTS "${TILEMARK_EXE}")
  message(STATUS "Windows zip off: ${TILEMARK_EXE} does not exist; build the cross build first")
endif()
if(TILEMARK_WINDOWS_PREFIX AND NOT EXISTS "${TILEMARK_WINDOWS_PREFIX}/bin/tilemark.dll")
  message(STATUS "Windows developers' zip off: ${TILEMARK_WINDOWS_PREFIX} has no bin/tilemark.dll; "
                 "install the cross build there first")
endif()
string(ASCII 239 187 191 byte_order_mark)
configure_file(LICENSE "${PROJECT_BINARY_DIR}/windows-zip-texts/LICENSE.txt" @ONLY NEWLINE_STYLE CRLF)

if(TILEMARK_EXE AND EXISTS "${TILEMARK_EXE}")
  set(TILEMARK_WINDOWS_ZIP_NAME "tilemark-${PROJECT_VERSION}-windows-x64")
  set(TILEMARK_WINDOWS_ZIP "${PROJECT_BINARY_DIR}/${TILEMARK_WINDOWS_ZIP_NAME}.zip")
  set(texts "${PROJECT_BINARY_DIR}/windows-zip-texts")
  set(stage "${PROJECT_BINARY_DIR}/windows-zip")

  file(READ "${PROJECT_SOURCE_DIR}/windows/resources/README.txt.in" readme)
  file(CONFIGURE OUTPUT "${texts}/README.txt" CONTENT "${byte_order_mark}${readme}" @ONLY
       NEWLINE_STYLE CRLF)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
               "${PROJECT_SOURCE_DIR}/windows/resources/README.txt.in")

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
endif()

if(TILEMARK_WINDOWS_PREFIX AND EXISTS "${TILEMARK_WINDOWS_PREFIX}/bin/tilemark.dll")
  set(TILEMARK_WINDOWS_DEV_ZIP_NAME "tilemark-${PROJECT_VERSION}-windows-x64-dev")
  set(TILEMARK_WINDOWS_DEV_ZIP "${PROJECT_BINARY_DIR}/${TILEMARK_WINDOWS_DEV_ZIP_NAME}.zip")
  set(texts "${PROJECT_BINARY_DIR}/windows-zip-texts")
  set(stage "${PROJECT_BINARY_DIR}/windows-dev-zip")
  file(READ "${PROJECT_SOURCE_DIR}/cmake/windows-dev/README.txt.in" readme)
  file(CONFIGURE OUTPUT "${texts}/dev/README.txt" CONTENT "${byte_order_mark}${readme}" @ONLY
       NEWLINE_STYLE CRLF)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
               "${PROJECT_SOURCE_DIR}/cmake/windows-dev/README.txt.in")
  # Packed at every build: the tree is another build's, whose changes this one cannot see.
  add_custom_target(tilemark_windows_dev_zip ALL
    COMMAND ${CMAKE_COMMAND} -E rm -rf "${stage}" "${TILEMARK_WINDOWS_DEV_ZIP}"
    COMMAND ${CMAKE_COMMAND} -E copy_directory "${TILEMARK_WINDOWS_PREFIX}"
            "${stage}/${TILEMARK_WINDOWS_DEV_ZIP_NAME}"
    COMMAND ${CMAKE_COMMAND} -E copy "${texts}/dev/README.txt" "${texts}/LICENSE.txt"
            "${stage}/${TILEMARK_WINDOWS_DEV_ZIP_NAME}"
    COMMAND ${CMAKE_COMMAND} -E chdir "${stage}"
            ${CMAKE_COMMAND} -E tar cf "${TILEMARK_WINDOWS_DEV_ZIP}" --format=zip
            "${TILEMARK_WINDOWS_DEV_ZIP_NAME}"
    BYPRODUCTS "${TILEMARK_WINDOWS_DEV_ZIP}"
    COMMENT "Packing ${TILEMARK_WINDOWS_DEV_ZIP_NAME}.zip"
    VERBATIM)
endif()
