#!/usr/bin/env bash
# Unpacks the Windows developers' zip as a user would, cross-builds the library users'
# programs in PROJECT against it (CMake's find_package with the DLL and the static library,
# pkg-config, and an import library made from tilemark.def as MSVC users make theirs), runs
# each under Wine and has zxing-cpp (READER) read its symbols back. Also checks the zip's
# files and that the DLL and the programs need no MinGW run-time DLLs.
# Usage: windows_consumer_test.sh ZIP PROJECT READER TOOLCHAIN VERSION
set -euo pipefail
zip=$1
project=$2
reader=$3
toolchain=$4
version=$5

work=$(mktemp -d "${TMPDIR:-/tmp}/tilemark-windows-consumer-XXXXXX")
export WINEPREFIX="$work/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
cleanup() {
    timeout 30 wineserver -k 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "windows_consumer_test: $*" >&2
    exit 1
}
mingw=x86_64-w64-mingw32
# A native build's flags mean nothing to the cross compiler.
unset CFLAGS CXXFLAGS CPPFLAGS LDFLAGS

name="tilemark-$version-windows-x64-dev"
[[ $(basename "$zip") == "$name.zip" ]] || fail "the zip is named $(basename "$zip"), not $name.zip"
(cd "$work" && cmake -E tar xf "$zip")
tree="$work/$name"
files=$(cd "$tree" && find . -type f | sed 's|^\./||' | grep -v '^include/' | sort)
expected=$(printf '%s\n' LICENSE.txt README.txt bin/tilemark.dll lib/libtilemark.a lib/libtilemark.dll.a \
    lib/tilemark.def lib/cmake/Tilemark/TilemarkConfig.cmake lib/cmake/Tilemark/TilemarkConfigVersion.cmake \
    lib/cmake/Tilemark/TilemarkTargets-release.cmake lib/cmake/Tilemark/TilemarkTargets.cmake \
    lib/pkgconfig/tilemark.pc | sort)
[[ $files == "$expected" ]] || fail "the zip holds"$'\n'"$files"$'\n'"instead of"$'\n'"$expected"
[[ -f $tree/include/tilemark/tilemark.h && -f $tree/include/tilemark/tilemark.hpp ]] ||
    fail "the zip lacks the headers"

dlls() { "$mingw-objdump" -p "$1" | sed -n 's/^[[:space:]]*DLL Name: //p'; }
runtime=$(dlls "$tree/bin/tilemark.dll" | grep -Eiv '^(kernel32|msvcrt)\.dll$' || true)
[[ -z $runtime ]] || fail "tilemark.dll needs $runtime"
# tilemark.def names what the DLL exports, each once.
exported=$("$mingw-objdump" -p "$tree/bin/tilemark.dll" |
    sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/s/^[[:space:]]*\[.*\] \(tilemark_\)/\1/p' | sort)
listed=$(sed -n 's/^[[:space:]]*\(tilemark_[a-z0-9_]*\).*/\1/p' "$tree/lib/tilemark.def" | sort)
[[ -n $exported && $exported == "$listed" ]] ||
    fail "tilemark.dll exports"$'\n'"$exported"$'\n'"but tilemark.def lists"$'\n'"$listed"

out="$work/out"
mkdir -p "$out"
cmake -S "$project" -B "$work/build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DTILEMARK_FROM=find_package -DTILEMARK_VERSION="$version" -DTilemark_DIR="$tree/lib/cmake/Tilemark" \
    >"$work/configure.log" 2>&1 || { cat "$work/configure.log" >&2; fail "the consumer project does not configure"; }
cmake --build "$work/build" -j 4 >"$work/build.log" 2>&1 ||
    { cat "$work/build.log" >&2; fail "the consumer project does not build"; }
cp "$work/build/"example_{c,cpp,cpp_static}.exe "$out/"

export PKG_CONFIG_PATH="$tree/lib/pkgconfig" PKG_CONFIG_LIBDIR="$tree/lib/pkgconfig"
read -ra flags <<<"$(pkg-config --cflags --libs tilemark)"
"$mingw-gcc" -std=c99 -Wall -Wextra -pedantic -Werror -o "$out/example_c_pkgconfig.exe" \
    "$project/example.c" "${flags[@]}" || fail "example.c does not build with pkg-config"
read -ra flags <<<"$(pkg-config --static --cflags tilemark)"
"$mingw-gcc" -std=c99 -Wall -Wextra -pedantic -Werror -static -o "$out/example_c_static.exe" \
    "$project/example.c" "${flags[@]}" "$tree/lib/libtilemark.a" ||
    fail "example.c does not build with libtilemark.a"
# The import library an MSVC user makes from the .def file serves a program as well.
"$mingw-dlltool" -d "$tree/lib/tilemark.def" -l "$work/tilemark.lib" || fail "dlltool rejects tilemark.def"
read -ra flags <<<"$(pkg-config --cflags tilemark)"
"$mingw-gcc" -std=c99 -Wall -Wextra -pedantic -Werror -o "$out/example_c_def.exe" \
    "$project/example.c" "${flags[@]}" "$work/tilemark.lib" || fail "example.c does not link tilemark.lib"
cp "$tree/bin/tilemark.dll" "$out/"

for program in "$out"/*.exe; do
    imports=$(dlls "$program")
    runtime=$(grep -Eiv '^(kernel32|msvcrt|tilemark)\.dll$' <<<"$imports" || true)
    [[ -z $runtime ]] || fail "$(basename "$program") needs $runtime"
    if [[ $program == *_static.exe ]]; then
        ! grep -qix tilemark.dll <<<"$imports" || fail "$(basename "$program") loads tilemark.dll"
    else
        grep -qix tilemark.dll <<<"$imports" || fail "$(basename "$program") does not load tilemark.dll"
    fi
done

wineboot -i >/dev/null 2>&1 || true
digits=$(printf '%0300d' 7)
texts=("HELLO WORLD" "$digits" "https://example.com/?q=tilemark")
for program in "$out"/*.exe; do
    for text in "${texts[@]}"; do
        wine "$program" "$text" 2>"$work/error" | tr -d '\r' >"$work/grid" ||
            fail "$(basename "$program") failed under Wine on '$text': $(<"$work/error")"
        "$reader" <"$work/grid" >"$work/read" ||
            fail "zxing-cpp cannot read the symbol of $(basename "$program") for '$text'"
        [[ $(<"$work/read") == "$text" ]] ||
            fail "$(basename "$program") encoded '$text' but zxing-cpp read '$(<"$work/read")'"
    done
done
echo "windows_consumer_test: $(ls "$out" | grep -c '\.exe$') programs built against $name.zip, ${#texts[@]} texts each read back under Wine"
