#!/usr/bin/env bash
# The public headers as their users compile them: tilemark.h as every C standard from C89 to
# C2x and as C++98 to C++23, tilemark.hpp as C++17 to C++23, under GCC and Clang with strict
# warnings (and GCC's -Wsign-conversion, Clang's -Wzero-as-null-pointer-constant); an older
# C++ gets the header's #error that names the standard it needs.
# Usage: headers_test.sh INCLUDE GENERATED_INCLUDE
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
include=(-I"$1" -I"$2")
work=$(mktemp -d "${TMPDIR:-/tmp}/tilemark-headers-XXXXXX")
trap 'rm -rf "$work"' EXIT
strict=(-Wall -Wextra -pedantic -Werror)
failures=0
builds=0

compile() {  # compiler, extra flags..., source
    local log="$work/log"
    if ! "$@" "${include[@]}" -c -o "$work/out.o" >"$log" 2>&1; then
        echo "headers_test: failed: $*" >&2
        cat "$log" >&2
        failures=$((failures + 1))
    fi
    builds=$((builds + 1))
}

for std in c89 c99 c11 c17 c2x; do
    compile gcc -std="$std" "${strict[@]}" -Wsign-conversion "$here/uses_c_header.c"
    compile clang-14 -std="$std" "${strict[@]}" -Wsign-conversion "$here/uses_c_header.c"
done
for std in c++98 c++03 c++11 c++14 c++17 c++20 c++2b; do
    compile g++ -std="$std" "${strict[@]}" -Wsign-conversion -Wzero-as-null-pointer-constant \
        -x c++ "$here/uses_c_header.c"
    compile clang++-14 -std="$std" "${strict[@]}" -Wzero-as-null-pointer-constant \
        -x c++ "$here/uses_c_header.c"
done
for std in c++17 c++20 c++2b; do
    compile g++ -std="$std" "${strict[@]}" -Wsign-conversion -Wzero-as-null-pointer-constant \
        "$here/uses_cpp_header.cpp"
    compile clang++-14 -std="$std" "${strict[@]}" -Wzero-as-null-pointer-constant \
        "$here/uses_cpp_header.cpp"
done
# Too old for the C++ header: refused with the reason, not with a page of errors.
for compiler in g++ clang++-14; do
    if "$compiler" -std=c++14 "${include[@]}" -c -o "$work/old.o" "$here/uses_cpp_header.cpp" \
        >"$work/old.log" 2>&1; then
        echo "headers_test: $compiler -std=c++14 compiled tilemark.hpp" >&2
        failures=$((failures + 1))
    elif ! grep -q 'tilemark.hpp needs C++17 or later' "$work/old.log"; then
        echo "headers_test: $compiler -std=c++14 failed without naming C++17:" >&2
        cat "$work/old.log" >&2
        failures=$((failures + 1))
    fi
    builds=$((builds + 1))
done
echo "headers_test: $((builds - failures)) passed, $failures failed"
((failures == 0))
