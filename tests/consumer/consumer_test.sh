#!/usr/bin/env bash
# Builds the library users' programs in PROJECT against Tilemark got one WAY: installed from
# the finished build into a throwaway prefix (find_package, pkg-config), or its sources added
# to the project (add_subdirectory, FetchContent from an archive of them), then has each
# encode texts and zxing-cpp (READER) read the symbols back. Also checks that README quotes
# the programs unchanged.
# Usage: consumer_test.sh WAY BUILD_DIR PROJECT READER README SOURCE_DIR VERSION
set -euo pipefail
way=$1
build=$2
project=$3
reader=$4
readme=$5
source=$6
version=$7
major=${version%%.*}

work=$(mktemp -d "${TMPDIR:-/tmp}/tilemark-consumer-XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() {
    echo "consumer_test ($way): $*" >&2
    exit 1
}

for example in example.c example.cpp; do
    [[ $(<"$readme") == *"$(<"$project/$example")"* ]] ||
        fail "README.md does not quote $example as it is in tests/consumer/project"
done

prefix="$work/prefix"
if [[ $way == find_package || $way == pkg-config ]]; then
    cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
        { cat "$work/install.log" >&2; fail "cmake --install failed"; }
    # Where the shared library of the programs comes from.
    origin="$prefix/"
elif [[ $way == add_subdirectory ]]; then
    origin="$work/build/tilemark/"
else
    origin="$work/build/_deps/tilemark-build/"
fi

# The consumer project, configured with the way's settings and built.
build_project() {
    cmake -S "$project" -B "$work/build" -DTILEMARK_FROM="$way" "$@" >"$work/configure.log" 2>&1 ||
        { cat "$work/configure.log" >&2; fail "the consumer project does not configure"; }
    cmake --build "$work/build" -j 4 >"$work/build.log" 2>&1 ||
        { cat "$work/build.log" >&2; fail "the consumer project does not build"; }
    programs=("$work/build/example_c" "$work/build/example_cpp" "$work/build/example_cpp_static")
}
programs=()
case $way in
    find_package)
        build_project -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_BUILD_TYPE=Release \
            -DTILEMARK_VERSION="$version"
        ;;
    add_subdirectory)
        # The library alone needs neither libpng nor zlib, and leaves the build type alone.
        build_project -DTILEMARK_SOURCE_DIR="$source" -DTILEMARK_PARENT_BUILD_TYPE= \
            -DCMAKE_DISABLE_FIND_PACKAGE_PNG=ON -DCMAKE_DISABLE_FIND_PACKAGE_ZLIB=ON
        ;;
    FetchContent)
        # An archive of the sources as a release offers them, from a local URL.
        tar -C "$source" -czf "$work/tilemark-src.tar.gz" --exclude=./build --exclude='./build-*' \
            --exclude=./.git --exclude=node_modules --exclude=./dist .
        build_project -DTILEMARK_URL="file://$work/tilemark-src.tar.gz" -DCMAKE_BUILD_TYPE=Debug \
            -DTILEMARK_PARENT_BUILD_TYPE=Debug -DCMAKE_DISABLE_FIND_PACKAGE_PNG=ON \
            -DCMAKE_DISABLE_FIND_PACKAGE_ZLIB=ON
        ;;
    pkg-config)
        pc=$(find "$prefix" -name tilemark.pc)
        [[ -n $pc ]] || fail "no tilemark.pc installed"
        export PKG_CONFIG_PATH
        PKG_CONFIG_PATH=$(dirname "$pc")
        [[ $(pkg-config --modversion tilemark) == "$version" ]] ||
            fail "pkg-config says version $(pkg-config --modversion tilemark)"
        libdir=$(pkg-config --variable=libdir tilemark)
        read -ra flags <<<"$(pkg-config --cflags --libs tilemark)"
        # The flags carry no language standard: the compilers' defaults build both programs.
        [[ " ${flags[*]} " != *" -std="* ]] || fail "pkg-config gives a -std flag: ${flags[*]}"
        # The headers are clean for a user's strict warnings.
        cc -std=c89 -Wall -Wextra -pedantic -Werror -o "$work/example_c" "$project/example.c" \
            "${flags[@]}" "-Wl,-rpath,$libdir" || fail "example.c does not build"
        c++ -Wall -Wextra -pedantic -Werror -o "$work/example_cpp" \
            "$project/example.cpp" "${flags[@]}" "-Wl,-rpath,$libdir" ||
            fail "example.cpp does not build"
        # The static library needs nothing beyond the C library, not even for a C program.
        read -ra cflags <<<"$(pkg-config --static --cflags tilemark)"
        cc -std=c99 -Wall -Wextra -pedantic -Werror -o "$work/example_c_static" \
            "$project/example.c" "${cflags[@]}" "$libdir/libtilemark.a" ||
            fail "example.c does not build with libtilemark.a"
        programs=("$work/example_c" "$work/example_cpp" "$work/example_c_static")
        ;;
    *) fail "unknown way '$way'" ;;
esac

# The programs that link the shared library load the copy the way gave them; the others
# load none.
for program in "${programs[@]}"; do
    # Not piped into grep -q: under pipefail an early match would fail ldd with SIGPIPE.
    loaded=$(ldd "$program")
    if [[ $program != *_static ]]; then
        [[ $loaded == *"$origin"*"libtilemark.so.$major "* ]] ||
            fail "$(basename "$program") does not load libtilemark.so.$major from $origin: $loaded"
    elif [[ $loaded == *libtilemark* ]]; then
        fail "$(basename "$program") loads the shared library: $loaded"
    fi
done

digits=$(printf '%0500d' 7)
# UTF-8, as a program's arguments are: sent as Shift_JIS, or as UTF-8 with ECI 26.
texts=("HELLO WORLD" "日本語 Tilemark" "C:\\データ ¥100 ～ 😀 한국어" "$digits"
    "https://example.com/?q=tilemark")
for program in "${programs[@]}"; do
    for text in "${texts[@]}"; do
        "$program" "$text" >"$work/grid" || fail "$(basename "$program") failed on '$text'"
        "$reader" <"$work/grid" >"$work/read" ||
            fail "zxing-cpp cannot read the symbol of $(basename "$program") for '$text'"
        printf '%s' "$text" >"$work/want"
        cmp -s "$work/want" "$work/read" ||
            fail "$(basename "$program") encoded '$text' but zxing-cpp read '$(<"$work/read")'"
    done
    # A refusal is reported, not a symbol.
    if "$program" "" >"$work/grid" 2>"$work/error"; then
        fail "$(basename "$program") encoded an empty text"
    fi
    grep -q "the text is empty" "$work/error" || fail "no reason for the empty text: $(<"$work/error")"
done
echo "consumer_test ($way): ${#programs[@]} programs built, ${#texts[@]} texts each read back"
