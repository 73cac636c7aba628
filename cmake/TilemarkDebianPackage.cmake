# The Debian packages, one per install component, made by the target tilemark_debs into
# debian/packages/ of the build:
#   tilemark_<version>_<arch>.deb          the tool, its --verify plugin and manual page (tool)
#   libtilemark<N>_<version>_<arch>.deb    the shared library libtilemark.so.<N> (lib)
#   libtilemark-dev_<version>_<arch>.deb   headers, static library, CMake and pkg-config files (dev)
# They are put together with dpkg-deb rather than CPack, whose generator here cannot write
# Multi-Arch or a symbols file and adds ldconfig calls that the trigger makes needless.
# A build for Debian's packages installs into /usr (hence the multiarch library folder),
# links the system's libpng, zlib and libstdc++, and sets no RUNPATH: scripts/package
# configures one.
find_program(TILEMARK_DPKG dpkg)
find_program(TILEMARK_DPKG_DEB dpkg-deb)
find_program(TILEMARK_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(NOT TILEMARK_DPKG OR NOT TILEMARK_DPKG_DEB OR NOT TILEMARK_DPKG_SHLIBDEPS)
  message(STATUS "Debian packages off: dpkg-deb and dpkg-shlibdeps (dpkg-dev) are missing")
  return()
endif()
execute_process(COMMAND "${TILEMARK_DPKG}" --print-architecture
  OUTPUT_VARIABLE TILEMARK_DEB_ARCH OUTPUT_STRIP_TRAILING_WHITESPACE)

# The project has no domain of its own yet: .invalid can never be mistaken for someone's.
set(TILEMARK_DEB_MAINTAINER "Tilemark developers <dev@tilemark.invalid>")
set(TILEMARK_DEB_HOMEPAGE "https://tilemark.invalid/")
set(TILEMARK_DEB_VERSION "${PROJECT_VERSION}")
set(TILEMARK_DEB_LIB "libtilemark${PROJECT_VERSION_MAJOR}")
set(deb_dir "${PROJECT_BINARY_DIR}/debian")

# Each package's documentation: the licence as its copyright file and the changelog,
# compressed as Debian keeps them (gzip -n: the same bytes on every architecture, which
# Multi-Arch: same asks of shared files).
add_custom_command(
  OUTPUT "${deb_dir}/changelog.gz"
  COMMAND gzip -9 -n -c "${PROJECT_SOURCE_DIR}/cmake/debian/changelog" > "${deb_dir}/changelog.gz"
  DEPENDS "${PROJECT_SOURCE_DIR}/cmake/debian/changelog"
  COMMENT "Compressing the Debian changelog"
  VERBATIM)
add_custom_target(tilemark_debian_changelog ALL DEPENDS "${deb_dir}/changelog.gz")
foreach(pair "tool;tilemark" "lib;${TILEMARK_DEB_LIB}" "dev;libtilemark-dev")
  list(GET pair 0 component)
  list(GET pair 1 package)
  if(component STREQUAL "tool" AND NOT TARGET tilemark)
    continue()
  endif()
  install(FILES "${PROJECT_SOURCE_DIR}/LICENSE" DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}/doc/${package}"
    RENAME copyright COMPONENT ${component})
  install(FILES "${deb_dir}/changelog.gz" DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}/doc/${package}"
    COMPONENT ${component})
endforeach()

# The control files; the script fills in Installed-Size and what dpkg-shlibdeps finds.
function(tilemark_deb_control component package section multiarch depends description)
  set(text "Package: ${package}\nSource: tilemark\nVersion: ${TILEMARK_DEB_VERSION}\n")
  string(APPEND text "Architecture: ${TILEMARK_DEB_ARCH}\n")
  if(multiarch)
    string(APPEND text "Multi-Arch: ${multiarch}\n")
  endif()
  string(APPEND text "Maintainer: ${TILEMARK_DEB_MAINTAINER}\nInstalled-Size: @INSTALLED_SIZE@\n")
  string(APPEND text "Depends: ${depends}\nSection: ${section}\nPriority: optional\n")
  string(APPEND text "Homepage: ${TILEMARK_DEB_HOMEPAGE}\nDescription: ${description}\n")
  file(WRITE "${deb_dir}/${component}.control" "${text}")
  file(APPEND "${deb_dir}/components" "${component} ${package}\n")
endfunction()
file(WRITE "${deb_dir}/components" "")
# The library first: the others' dependencies are worked out against its symbols file.
tilemark_deb_control(lib "${TILEMARK_DEB_LIB}" libs same "@SHLIBS@"
  [[QR Code encoder library
 libtilemark encodes text as QR Code symbols (Model 2, versions 1 to 40,
 levels L, M, Q and H) and Micro QR symbols, alone or as a Structured Append
 set, without allocating, through a C and a C++ interface.]])
if(TARGET tilemark)
  tilemark_deb_control(tool tilemark graphics "" "@SHLIBS@"
    [[QR Code symbols from a line of text
 tilemark encodes a line of UTF-8 text, Japanese included, as a QR Code or
 Micro QR symbol and writes it as a BMP, PNG, SVG, EPS or PDF picture or as
 text for a terminal. With --verify the symbol is read back by zxing-cpp
 before it is written.]])
endif()
tilemark_deb_control(dev libtilemark-dev libdevel same "${TILEMARK_DEB_LIB} (= ${TILEMARK_DEB_VERSION})"
  [[QR Code encoder library: development files
 The headers tilemark/tilemark.h (C) and tilemark/tilemark.hpp (C++17), the
 static library, the CMake package Tilemark (targets Tilemark::tilemark and
 Tilemark::tilemark_static) and the pkg-config file tilemark.]])

# shlibs and symbols from the version script: each function under its node TILEMARK_X.Y,
# which the release X.Y.0 added, so a program needs at least that release; shlibs, for
# programs that use any of them, asks for the newest node's release.
set(soname "libtilemark.so.${PROJECT_VERSION_MAJOR}")
file(READ "${TILEMARK_VERSION_SCRIPT}" map)
string(REGEX REPLACE "/\\*([^*]|\\*[^/])*\\*/" "" map "${map}")
string(REPLACE ";" " " map "${map}")
set(symbols "${soname} ${TILEMARK_DEB_LIB} #MINVER#\n* Build-Depends-Package: libtilemark-dev\n")
string(REGEX MATCHALL "TILEMARK_[0-9]+\\.[0-9]+[ \t\n]*{[^}]*}" nodes "${map}")
foreach(node IN LISTS nodes)
  string(REGEX MATCH "^TILEMARK_([0-9]+\\.[0-9]+)" name "${node}")
  set(since "${CMAKE_MATCH_1}.0")
  string(APPEND symbols " ${name}@${name} ${since}\n")
  string(REGEX REPLACE "local:.*" "" global "${node}")
  string(REGEX MATCHALL "tilemark_[a-z0-9_]+" functions "${global}")
  list(SORT functions)
  foreach(function IN LISTS functions)
    string(APPEND symbols " ${function}@${name} ${since}\n")
  endforeach()
endforeach()
if(NOT nodes)
  message(FATAL_ERROR "no version node TILEMARK_X.Y in ${TILEMARK_VERSION_SCRIPT}")
endif()
file(WRITE "${deb_dir}/symbols" "${symbols}")
file(WRITE "${deb_dir}/shlibs" "libtilemark ${PROJECT_VERSION_MAJOR} ${TILEMARK_DEB_LIB} (>= ${since})\n")

add_custom_target(tilemark_debs
  COMMAND bash "${PROJECT_SOURCE_DIR}/cmake/debian/make_debs.sh" "${PROJECT_BINARY_DIR}"
          "${deb_dir}" "${TILEMARK_DEB_VERSION}" "${TILEMARK_DEB_ARCH}"
          "${PROJECT_SOURCE_DIR}/cmake/debian"
  COMMENT "Making the Debian packages in ${deb_dir}/packages"
  VERBATIM)

# Whether this build makes packages as Debian wants them; the package test checks them so.
set(TILEMARK_DEB_UNFIT "")
if(NOT CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  list(APPEND TILEMARK_DEB_UNFIT "CMAKE_INSTALL_PREFIX is not /usr")
endif()
if(TILEMARK_STATIC_PNG OR TILEMARK_STATIC_CXX_RUNTIME)
  list(APPEND TILEMARK_DEB_UNFIT "TILEMARK_STATIC_PNG or TILEMARK_STATIC_CXX_RUNTIME is on")
endif()
if(NOT CMAKE_SKIP_INSTALL_RPATH)
  list(APPEND TILEMARK_DEB_UNFIT "CMAKE_SKIP_INSTALL_RPATH is off")
endif()
if(NOT CMAKE_BUILD_TYPE STREQUAL "Release")
  list(APPEND TILEMARK_DEB_UNFIT "the build type is not Release")
endif()
if(TILEMARK_DEB_UNFIT)
  list(JOIN TILEMARK_DEB_UNFIT "; " reasons)
  message(STATUS "Debian package test off: ${reasons} (scripts/package configures a build for it)")
endif()
