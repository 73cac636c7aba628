#!/usr/bin/env bash
# Configures a project that adds Tilemark as a subdirectory (subproject/, which checks the
# targets it gets) in a throwaway folder, then checks what Tilemark must leave to that
# project: its build type (none given, none set), its install rules (Tilemark adds none
# unless asked with TILEMARK_INSTALL) and its packages.
# Usage: subproject_test.sh PROJECT TILEMARK_SOURCE_DIR GENERATOR CXX_COMPILER
set -euo pipefail
project=$1
source=$2
generator=$3
compiler=$4

work=$(mktemp -d "${TMPDIR:-/tmp}/tilemark-subproject-XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() {
    echo "subproject_test: $*" >&2
    exit 1
}

configure() {
    cmake -S "$project" -B "$work/build" -G "$generator" -DCMAKE_CXX_COMPILER="$compiler" \
        -DTILEMARK_SOURCE_DIR="$source" -DTILEMARK_BUILD_BENCH=ON \
        -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON "$@" \
        >"$work/configure.log" 2>&1 || { cat "$work/configure.log" >&2; fail "the parent project does not configure"; }
}
configure
build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$work/build/CMakeCache.txt")
[[ -z $build_type ]] || fail "Tilemark set the parent's build type to '$build_type'"
[[ ! -e $work/build/CPackConfig.cmake ]] || fail "Tilemark added CPack to the parent"
# Nothing is built: an install rule would fail on its missing file, or install it.
cmake --install "$work/build" --prefix "$work/prefix" >"$work/install.log" 2>&1 ||
    { cat "$work/install.log" >&2; fail "the parent's install runs Tilemark's install rules"; }
[[ -z $(find "$work/prefix" -type f 2>/dev/null) ]] ||
    fail "the parent's install installs Tilemark's files: $(find "$work/prefix" -type f)"

# Asked for, the install rules are there.
configure -DTILEMARK_INSTALL=ON
if cmake --install "$work/build" --prefix "$work/prefix" >"$work/install.log" 2>&1; then
    fail "with TILEMARK_INSTALL=ON the parent's install installs nothing of Tilemark's"
fi
echo "subproject_test: the parent gets the targets, and keeps its build type, install rules and packages"
