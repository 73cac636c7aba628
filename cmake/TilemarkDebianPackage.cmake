# The Debian packages, made by CPack from the install rules, one per component:
#   tilemark_<version>_amd64.deb         the tool, its manual page and the licence (tool)
#   libtilemark<major>_<version>_amd64.deb  the shared library libtilemark.so.<major> (lib)
#   libtilemark-dev_<version>_amd64.deb   headers, static library, CMake and pkg-config files (dev)
install(FILES "${PROJECT_SOURCE_DIR}/LICENSE" DESTINATION share/doc/tilemark RENAME copyright
  COMPONENT tool)
# The library's package is named after its SONAME.
set(TILEMARK_LIB_PACKAGE "libtilemark${PROJECT_VERSION_MAJOR}")
install(FILES "${PROJECT_SOURCE_DIR}/LICENSE" DESTINATION "share/doc/${TILEMARK_LIB_PACKAGE}"
  RENAME copyright COMPONENT lib)
install(FILES "${PROJECT_SOURCE_DIR}/LICENSE" DESTINATION share/doc/libtilemark-dev
  RENAME copyright COMPONENT dev)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tilemark)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "Tilemark developers")
set(CPACK_PACKAGE_CONTACT "Tilemark developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "QR Code symbols from a line of text")
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL tool lib dev)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
set(CPACK_COMPONENT_TOOL_DEPENDS lib)
set(CPACK_COMPONENT_DEV_DEPENDS lib)

set(CPACK_DEBIAN_TOOL_PACKAGE_NAME tilemark)
set(CPACK_DEBIAN_TOOL_PACKAGE_SECTION graphics)
# The lines after the summary; CPack indents them as the control file wants.
set(CPACK_COMPONENT_TOOL_DESCRIPTION [[QR Code symbols from a line of text
tilemark encodes a line of UTF-8 text, Japanese included, as a QR Code symbol
(Model 2, versions 1 to 40, levels L, M, Q and H; the text in Shift_JIS, Kanji
in the Kanji mode) and writes it as a BMP, PNG or SVG picture or as text for a
terminal. With --verify the symbol is read back by zxing-cpp before it is
written.]])

set(CPACK_DEBIAN_LIB_PACKAGE_NAME "${TILEMARK_LIB_PACKAGE}")
set(CPACK_DEBIAN_LIB_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_LIB_PACKAGE_GENERATE_SHLIBS ON)
# The linker cache is refreshed by libc's ldconfig trigger, as for Debian's own libraries;
# scripts of ours stand in for the ldconfig calls CPack would write.
set(CPACK_DEBIAN_LIB_PACKAGE_CONTROL_EXTRA
  "${PROJECT_SOURCE_DIR}/cmake/debian-lib/triggers"
  "${PROJECT_SOURCE_DIR}/cmake/debian-lib/postinst"
  "${PROJECT_SOURCE_DIR}/cmake/debian-lib/postrm")
set(CPACK_DEBIAN_LIB_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_COMPONENT_LIB_DESCRIPTION [[QR Code encoder library
libtilemark encodes text as QR Code symbols (Model 2, versions 1 to 40, levels
L, M, Q and H) without allocating, through a C and a C++ interface.]])

set(CPACK_DEBIAN_DEV_PACKAGE_NAME libtilemark-dev)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_COMPONENT_DEV_DESCRIPTION [[QR Code encoder library: development files
The headers tilemark/tilemark.h (C) and tilemark/tilemark.hpp (C++17), the
static library, the CMake package Tilemark and the pkg-config file tilemark.]])

set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# tilemark_1.01_amd64.deb: Debian's own naming, with no package revision.
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Depends is worked out from the libraries each package links (libc, libstdc++, libpng,
# zxing); the tool's own library is found in the library package's staging folder beside it.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS "../lib/usr/${CMAKE_INSTALL_LIBDIR}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_SOURCE_GENERATOR "")
include(CPack)
