#!/usr/bin/env bash
# The library's code page 932 conversion is Windows' own: DUMP (cp932_dump.exe) prints what
# Windows converts for every code point, under Wine in a throwaway prefix, and PRINT prints
# what the library converts; the two lists must be the same, line for line.
# Usage: cp932_wine_test.sh DUMP PRINT
set -euo pipefail
dump=$1
print=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/tilemark-cp932-XXXXXX")
export WINEPREFIX="$work/prefix" WINEDEBUG=-all LC_ALL=ja_JP.UTF-8
cleanup() {
    timeout 30 wineserver -k 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

wine "$dump" 2>"$work/wine.log" | tr -d '\r' >"$work/windows.txt" ||
    { tail -n 20 "$work/wine.log" >&2; echo "cp932_wine_test: the dump did not run" >&2; exit 1; }
"$print" >"$work/library.txt"
windows=$(wc -l <"$work/windows.txt")
# Far fewer lines would mean Wine gave up early, not a different table.
((windows > 9000)) || { echo "cp932_wine_test: Windows converted only $windows code points" >&2; exit 1; }
if ! diff "$work/windows.txt" "$work/library.txt" >"$work/diff"; then
    echo "cp932_wine_test: the table differs from Windows' conversion (< Windows, > library):" >&2
    head -n 20 "$work/diff" >&2
    exit 1
fi
echo "cp932_wine_test: all $windows characters of Windows' conversion, and no other, in the table"
