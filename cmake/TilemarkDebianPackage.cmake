# The Debian package of the command-line tool, made by CPack from the install rules:
# tilemark_<version>_amd64.deb with the tool, its manual page and the licence.
install(FILES "${PROJECT_SOURCE_DIR}/LICENSE" DESTINATION share/doc/tilemark RENAME copyright)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tilemark)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "Tilemark developers")
set(CPACK_PACKAGE_CONTACT "Tilemark developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "QR Code symbols from a line of text")
# The lines after the summary; CPack indents them as the control file wants.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION [[tilemark encodes a line of UTF-8 text, Japanese included, as a QR Code symbol
(Model 2, versions 1 to 40, levels L, M, Q and H; the text in Shift_JIS, Kanji
in the Kanji mode) and writes it as a BMP, PNG or SVG picture or as text for a
terminal. With --verify the symbol is read back by zxing-cpp before it is
written.]])
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# tilemark_1.01_amd64.deb: Debian's own naming, with no package revision.
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Depends is worked out from the libraries the tool links (libc, libstdc++, libpng, zxing).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_SOURCE_GENERATOR "")
include(CPack)
