#!/usr/bin/env bash
# Checks the Windows zip as a user unpacks it: one folder with exactly tilemark.exe (the cross
# build's, static: no MinGW runtime DLLs), README.txt (UTF-8 with byte order mark, Japanese
# and English, Windows line ends, this version) and LICENSE.txt.
# Usage: windows_zip_test.sh ZIP EXE VERSION
set -euo pipefail
zip=$1
exe=$2
version=$3

work=$(mktemp -d "${TMPDIR:-/tmp}/tilemark-zip-XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() {
    echo "windows_zip_test: $*" >&2
    exit 1
}

name="tilemark-$version-windows-x64"
[[ $(basename "$zip") == "$name.zip" ]] || fail "the zip is named $(basename "$zip"), not $name.zip"
entries=$(cmake -E tar tf "$zip" | sed 's|/$||' | sort)
expected=$(printf '%s\n' "$name" "$name/LICENSE.txt" "$name/README.txt" "$name/tilemark.exe")
[[ $entries == "$expected" ]] || fail "the zip holds"$'\n'"$entries"$'\n'"instead of"$'\n'"$expected"
(cd "$work" && cmake -E tar xf "$zip")
folder="$work/$name"

cmp -s "$folder/tilemark.exe" "$exe" || fail "tilemark.exe is not the cross build's $exe"
format=$(x86_64-w64-mingw32-objdump -f "$folder/tilemark.exe" | sed -n 's/.*file format //p')
[[ $format == pei-x86-64 ]] || fail "tilemark.exe is '$format', not a 64-bit Windows program"
dlls=$(x86_64-w64-mingw32-objdump -p "$folder/tilemark.exe" | sed -n 's/^[[:space:]]*DLL Name: //p')
runtime=$(grep -Ei '^lib|mingw|pthread|stdc\+\+|gcc' <<<"$dlls" || true)
[[ -z $runtime ]] || fail "tilemark.exe is not static; it needs $runtime"

crlf_only() {
    local lf crlf
    lf=$(tr -cd '\n' <"$1" | wc -c)
    crlf=$(grep -c $'\r$' "$1" || true)
    [[ $lf -gt 0 && $lf == "$crlf" ]]
}
readme="$folder/README.txt"
[[ $(head -c 3 "$readme" | od -An -tx1 | tr -d ' ') == efbbbf ]] || fail "README.txt has no byte order mark"
crlf_only "$readme" || fail "README.txt has lines without CRLF"
iconv -f UTF-8 -t UTF-8 "$readme" >/dev/null || fail "README.txt is not valid UTF-8"
for part in "Tilemark $version (Windows 64 ビット版)" "使い方" "Tilemark $version for Windows (64-bit)" \
    "How to use it" "tilemark_${version}_amd64.deb" "Copyright (c) 2026 Tilemark developers"; do
    grep -qF "$part" "$readme" || fail "README.txt lacks '$part'"
done
! grep -q '@' "$readme" || fail "README.txt has an unfilled placeholder"
crlf_only "$folder/LICENSE.txt" || fail "LICENSE.txt has lines without CRLF"
grep -q "^MIT License" "$folder/LICENSE.txt" || fail "LICENSE.txt is not the MIT licence"
echo "windows_zip_test: $name.zip holds the static program, README.txt and LICENSE.txt"
