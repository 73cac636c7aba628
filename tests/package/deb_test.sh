#!/usr/bin/env bash
# Makes the Debian packages (the tool, the shared library, the development files) of a
# finished build with its target tilemark_debs, checks their contents and control files,
# runs lintian on them, installs them with dpkg into a throwaway root whose package database
# holds this machine's copies of their dependencies (so dpkg checks them as on a real
# install), runs the installed tool, purges the packages and checks that nothing of them is
# left. The machine's own system is not touched. Meant for a build configured for packages
# (scripts/package): installed into /usr, the system's libraries linked, no RUNPATH.
# Usage: deb_test.sh BUILD_DIR VERSION SOVERSION INCLUDE_DIR
set -euo pipefail
build=$1
version=$2
major=$3
include=$4

work=$(mktemp -d "${TMPDIR:-/tmp}/tilemark-deb-XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() {
    echo "deb_test: $*" >&2
    exit 1
}
# dpkg looks for ldconfig and friends in PATH.
export PATH="/usr/local/sbin:/usr/sbin:/sbin:$PATH"

cmake --build "$build" --target tilemark_debs >"$work/debs.log" 2>&1 ||
    { cat "$work/debs.log" >&2; fail "making the packages failed"; }
arch=$(dpkg --print-architecture)
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
libpkg=libtilemark$major
out="$build/debian/packages"
deb="$out/tilemark_${version}_$arch.deb"
lib="$out/${libpkg}_${version}_$arch.deb"
dev="$out/libtilemark-dev_${version}_$arch.deb"
for f in "$deb" "$lib" "$dev"; do
    [[ -f $f ]] || fail "no $(basename "$f"); made: $(ls "$out")"
done

field() { dpkg-deb -f "$1" "$2"; }
for package in "$deb" "$lib" "$dev"; do
    [[ $(field "$package" Version) == "$version" ]] || fail "$(basename "$package"): Version $(field "$package" Version)"
    [[ $(field "$package" Maintainer) == *" <"*@*">" ]] ||
        fail "$(basename "$package"): Maintainer '$(field "$package" Maintainer)' has no address"
    [[ -n $(field "$package" Homepage) ]] || fail "$(basename "$package") has no Homepage"
done
[[ $(field "$lib" Multi-Arch) == same && $(field "$dev" Multi-Arch) == same ]] ||
    fail "the library's packages are not Multi-Arch: same"

# Each package holds exactly its files, the libraries in the multiarch folder; the library's
# own package is named after its SONAME. The CMake file of the build type is named after it.
check_files() {
    local files
    files=$(dpkg-deb -c "$1" | awk '$1 !~ /^d/ {print $6}' |
        sed 's/TilemarkTargets-[a-z]*\.cmake$/TilemarkTargets-BUILDTYPE.cmake/' | sort)
    [[ $files == "$2" ]] || fail "$(basename "$1") holds"$'\n'"$files"$'\n'"instead of"$'\n'"$2"
}
libdir=usr/lib/$multiarch
l=./$libdir
docs() { printf '%s\n' "./usr/share/doc/$1/changelog.gz" "./usr/share/doc/$1/copyright"; }
check_files "$deb" "$(printf '%s\n' ./usr/bin/tilemark "$l/tilemark/plugins/tilemark-verify.so" \
    "$(docs tilemark)" ./usr/share/man/man1/tilemark.1.gz | sort)"
check_files "$lib" "$(printf '%s\n' "$l/libtilemark.so.$major" "$l/libtilemark.so.$version" \
    "$(docs "$libpkg")" | sort)"
headers=()
# A header the build makes from its .in is installed under the made name.
for header in "$include"/tilemark/*; do
    name=$(basename "$header")
    headers+=("./usr/include/tilemark/${name%.in}")
done
check_files "$dev" "$(printf '%s\n' "${headers[@]}" "$l/cmake/Tilemark/TilemarkConfig.cmake" \
    "$l/cmake/Tilemark/TilemarkConfigVersion.cmake" "$l/cmake/Tilemark/TilemarkTargets-BUILDTYPE.cmake" \
    "$l/cmake/Tilemark/TilemarkTargets.cmake" "$l/libtilemark.a" "$l/libtilemark.so" \
    "$l/pkgconfig/tilemark.pc" "$(docs libtilemark-dev)" | sort)"

# The library's control files; its users depend on it through them.
dpkg-deb -e "$lib" "$work/lib-control"
[[ $(<"$work/lib-control/shlibs") == "libtilemark $major $libpkg (>= "*")" ]] ||
    fail "shlibs reads '$(<"$work/lib-control/shlibs")'"
[[ $(head -n 1 "$work/lib-control/symbols") == "libtilemark.so.$major $libpkg #MINVER#" ]] ||
    fail "the symbols file starts '$(head -n 1 "$work/lib-control/symbols")'"
[[ $(<"$work/lib-control/triggers") == "activate-noawait ldconfig" ]] || fail "no ldconfig trigger"
for script in preinst postinst prerm postrm; do
    [[ ! -e $work/lib-control/$script ]] || fail "$libpkg has a $script script; the trigger does its work"
done
# The symbols file names exactly what the library exports, each with its version node.
dpkg-deb -x "$lib" "$work/lib"
dpkg-deb -x "$dev" "$work/dev"
exported=$(objdump -T "$work/lib/$libdir/libtilemark.so.$version" |
    awk '$2 == "g" && ($4 == ".text" || $4 == "*ABS*") {print $NF "@" $(NF - 1)}' | sort)
listed=$(sed -n 's/^ \([^ ]*\) .*/\1/p' "$work/lib-control/symbols" | sort)
[[ $exported == "$listed" ]] || fail "the library exports"$'\n'"$exported"$'\n'"but the symbols file lists"$'\n'"$listed"

[[ $(field "$deb" Depends) == *"$libpkg (>= "* ]] || fail "tilemark does not depend on $libpkg: $(field "$deb" Depends)"
[[ $(field "$dev" Depends) == *"$libpkg (= $version)"* ]] || fail "libtilemark-dev does not depend on $libpkg (= $version)"
# The packaged tool takes libpng, zlib and the C++ run-time library from the system, and
# finds the library where the system keeps it, not through a search path of its own.
dpkg-deb -x "$deb" "$work/tool"
needed=$(objdump -p "$work/tool/usr/bin/tilemark" | awk '$1 == "NEEDED" {print $2}')
for wanted in "libtilemark.so.$major" libpng16.so.16 libz.so.1 libstdc++.so.6; do
    grep -qxF "$wanted" <<<"$needed" || fail "the packaged tool does not load $wanted: $needed"
done
# Read whole, not piped into grep -q, whose early exit would hide a match under pipefail.
! grep -qE 'RUNPATH|RPATH' <<<"$(objdump -p "$work/tool/usr/bin/tilemark")" || fail "the packaged tool has a RUNPATH"
for wanted in libpng16-16 zlib1g libstdc++6; do
    [[ $(field "$deb" Depends) == *"$wanted"* ]] || fail "tilemark does not depend on $wanted: $(field "$deb" Depends)"
done
# Stripped, the static library too.
for object in "$work/tool/usr/bin/tilemark" "$work/lib/$libdir/libtilemark.so.$version" "$work/dev/$libdir/libtilemark.a"; do
    if grep -q '\.debug_' <<<"$(objdump -h "$object")"; then fail "$(basename "$object") is not stripped"; fi
done

# Lintian: no error and no warning, save those overridden with a reason.
lintian --fail-on error,warning --info "$deb" "$lib" "$dev" >"$work/lintian.log" 2>&1 ||
    { cat "$work/lintian.log" >&2; fail "lintian finds faults"; }
if [[ -s $work/lintian.log ]]; then sed 's/^/deb_test: lintian: /' "$work/lintian.log"; fi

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
# Maintainer scripts and triggers run outside the root, which has no shell.
dpkg_root=(dpkg "--root=$root" "--log=$work/dpkg.log" --force-script-chrootless)
if ((EUID != 0)); then dpkg_root+=(--force-not-root); fi

"${dpkg_root[@]}" -i "$lib" "$deb" "$dev" >"$work/install.log" 2>&1 ||
    { cat "$work/install.log" >&2; fail "dpkg -i failed"; }
for package in tilemark "$libpkg" libtilemark-dev; do
    status=$(dpkg-query "--admindir=$admin" -W -f='${Status} ${Version}' "$package")
    [[ $status == "install ok installed $version" ]] ||
        fail "after dpkg -i the status of $package is '$status'"
done

tool="$root/usr/bin/tilemark"
export LD_LIBRARY_PATH="$root/usr/lib/$multiarch"
[[ $("$tool" --version) == "tilemark $version" ]] || fail "tilemark --version says '$("$tool" --version)'"
loaded=$(ldd "$tool")
[[ $loaded == *"$root/usr/lib/$multiarch/libtilemark.so.$major "* ]] ||
    fail "the installed tool does not load the installed library: $loaded"
text="日本語 Tilemark $version"
"$tool" --verify -l M -o "$work/check.png" "$text" || fail "the installed tool could not encode"
# The text as zbar shows it: the tool picks a character set (and ECI) that zbar shows exactly.
decoded=$(zbarimg -q --raw "$work/check.png")
[[ $decoded == "$text" ]] || fail "the installed tool's picture reads '$decoded', not '$text'"
unset LD_LIBRARY_PATH
manual=$(zcat "$root/usr/share/man/man1/tilemark.1.gz" | groff -k -man -Tutf8 -ww 2>&1)
grep -q -- "--verify" <<<"$manual" || fail "the installed manual page does not render"
grep -q "MIT License" "$root/usr/share/doc/tilemark/copyright" || fail "no licence in copyright"
zcat "$root/usr/share/doc/$libpkg/changelog.gz" | head -n 1 | grep -qF "tilemark ($version)" ||
    fail "the changelog's latest entry is not $version"

"${dpkg_root[@]}" --purge tilemark libtilemark-dev "$libpkg" >"$work/purge.log" 2>&1 ||
    { cat "$work/purge.log" >&2; fail "dpkg --purge failed"; }
left=$(cd "$root" && find . -mindepth 1 -path ./var -prune -o -print)
[[ -z $left ]] || fail "left behind after purge:"$'\n'"$left"
left=$(find "$admin/info" -name 'tilemark.*' -o -name 'libtilemark*')
[[ -z $left ]] || fail "package database files left behind: $left"
for package in tilemark "$libpkg" libtilemark-dev; do
    if dpkg-query "--admindir=$admin" -W "$package" >/dev/null 2>&1; then
        fail "dpkg still knows $package after purge"
    fi
done
echo "deb_test: $(basename "$deb"), $(basename "$lib") and $(basename "$dev") pass lintian, install, run and purge cleanly"
