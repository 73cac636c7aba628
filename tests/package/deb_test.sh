#!/usr/bin/env bash
# Builds the Debian packages (the tool, the shared library, the development files) from a
# finished build with CPack, installs them with dpkg into a throwaway root whose package
# database holds this machine's copies of their dependencies (so dpkg checks them as on a
# real install), runs the installed tool, purges the packages and checks that nothing of
# them is left. The machine's own system is not touched.
# Usage: deb_test.sh BUILD_DIR VERSION
set -euo pipefail
build=$1
version=$2

work=$(mktemp -d "${TMPDIR:-/tmp}/tilemark-deb-XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() {
    echo "deb_test: $*" >&2
    exit 1
}
# dpkg looks for ldconfig and friends in PATH.
export PATH="/usr/local/sbin:/usr/sbin:/sbin:$PATH"

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/cpack" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log" >&2; fail "cpack failed"; }
deb="$work/cpack/tilemark_${version}_amd64.deb"
major=${version%%.*}
libpackage=libtilemark$major
lib="$work/cpack/${libpackage}_${version}_amd64.deb"
dev="$work/cpack/libtilemark-dev_${version}_amd64.deb"
for f in "$deb" "$lib" "$dev"; do
    [[ -f $f ]] || fail "no $(basename "$f"); cpack made: $(ls "$work/cpack")"
done

for field in "Package=tilemark" "Version=$version" "Architecture=amd64"; do
    value=$(dpkg-deb -f "$deb" "${field%%=*}")
    [[ $value == "${field#*=}" ]] || fail "control field ${field%%=*} is '$value', not '${field#*=}'"
done
# Each package holds exactly its files; the library's own package is named after its SONAME.
# The CMake file of the build type is named after it.
check_files() {
    local files
    files=$(dpkg-deb -c "$1" | awk '$1 !~ /^d/ {print $6}' |
        sed 's/TilemarkTargets-[a-z]*\.cmake$/TilemarkTargets-BUILDTYPE.cmake/' | sort)
    [[ $files == "$2" ]] || fail "$(basename "$1") holds"$'\n'"$files"$'\n'"instead of"$'\n'"$2"
}
check_files "$deb" $'./usr/bin/tilemark\n./usr/lib/tilemark/plugins/tilemark-verify.so\n./usr/share/doc/tilemark/copyright\n./usr/share/man/man1/tilemark.1.gz'
check_files "$lib" "./usr/lib/libtilemark.so.$major"$'\n'"./usr/lib/libtilemark.so.$version"$'\n'"./usr/share/doc/$libpackage/copyright"
check_files "$dev" "$(printf '%s\n' ./usr/include/tilemark/grid_view.hpp ./usr/include/tilemark/tilemark.h ./usr/include/tilemark/tilemark.hpp ./usr/include/tilemark/tilemark_version.h \
    ./usr/lib/cmake/Tilemark/TilemarkConfig.cmake ./usr/lib/cmake/Tilemark/TilemarkConfigVersion.cmake \
    ./usr/lib/cmake/Tilemark/TilemarkTargets-BUILDTYPE.cmake ./usr/lib/cmake/Tilemark/TilemarkTargets.cmake \
    ./usr/lib/libtilemark.a ./usr/lib/libtilemark.so ./usr/lib/pkgconfig/tilemark.pc \
    ./usr/share/doc/libtilemark-dev/copyright)"
[[ $(dpkg-deb -f "$deb" Depends) == *"$libpackage (= $version)"* ]] ||
    fail "tilemark does not depend on $libpackage (= $version): $(dpkg-deb -f "$deb" Depends)"
[[ $(dpkg-deb -f "$dev" Depends) == *"$libpackage (= $version)"* ]] ||
    fail "libtilemark-dev does not depend on $libpackage (= $version)"

# The throwaway root's database: the dependencies as this machine has them installed.
root="$work/root"
admin="$root/var/lib/dpkg"
mkdir -p "$admin/info" "$admin/updates" "$admin/triggers"
: >"$admin/status"
for dep in $(for f in "$deb" "$lib" "$dev"; do dpkg-deb -f "$f" Depends; echo ,; done |
    tr ',|' '\n\n' | sed 's/(.*//; s/[[:space:]]//g; s/:.*//' | grep -v '^libtilemark' | sort -u); do
    dpkg-query -s "$dep" >>"$admin/status" 2>/dev/null || fail "dependency $dep is not installed here"
    echo >>"$admin/status"
    : >"$admin/info/$dep.list"
done
# The library's maintainer scripts do nothing; run outside the root, which has no shell.
dpkg_root=(dpkg "--root=$root" "--log=$work/dpkg.log" --force-script-chrootless)
if ((EUID != 0)); then dpkg_root+=(--force-not-root); fi

"${dpkg_root[@]}" -i "$lib" "$deb" "$dev" >"$work/install.log" 2>&1 ||
    { cat "$work/install.log" >&2; fail "dpkg -i failed"; }
for package in tilemark "$libpackage" libtilemark-dev; do
    status=$(dpkg-query "--admindir=$admin" -W -f='${Status} ${Version}' "$package")
    [[ $status == "install ok installed $version" ]] ||
        fail "after dpkg -i the status of $package is '$status'"
done

tool="$root/usr/bin/tilemark"
[[ $("$tool" --version) == "tilemark $version" ]] || fail "tilemark --version says '$("$tool" --version)'"
text="日本語 Tilemark $version"
"$tool" --verify -l M -o "$work/check.png" "$text" || fail "the installed tool could not encode"
# The text as zbar shows it: the tool picks a character set (and ECI) that zbar shows exactly.
decoded=$(zbarimg -q --raw "$work/check.png")
[[ $decoded == "$text" ]] || fail "the installed tool's picture reads '$decoded', not '$text'"
manual=$(zcat "$root/usr/share/man/man1/tilemark.1.gz" | groff -k -man -Tutf8 -ww 2>&1)
grep -q -- "--verify" <<<"$manual" || fail "the installed manual page does not render"
grep -q "MIT License" "$root/usr/share/doc/tilemark/copyright" || fail "no licence in copyright"

"${dpkg_root[@]}" --purge tilemark libtilemark-dev "$libpackage" >"$work/purge.log" 2>&1 ||
    { cat "$work/purge.log" >&2; fail "dpkg --purge failed"; }
left=$(cd "$root" && find . -mindepth 1 -path ./var -prune -o -print)
[[ -z $left ]] || fail "left behind after purge:"$'\n'"$left"
left=$(find "$admin/info" -name 'tilemark.*' -o -name 'libtilemark*')
[[ -z $left ]] || fail "package database files left behind: $left"
for package in tilemark "$libpackage" libtilemark-dev; do
    if dpkg-query "--admindir=$admin" -W "$package" >/dev/null 2>&1; then
        fail "dpkg still knows $package after purge"
    fi
done
echo "deb_test: $(basename "$deb"), $(basename "$lib") and $(basename "$dev") install, run and purge cleanly"
