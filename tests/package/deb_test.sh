#!/usr/bin/env bash
# Builds the Debian package from a finished build with CPack, installs it with dpkg into a
# throwaway root whose package database holds this machine's copies of the package's
# dependencies (so dpkg checks them as on a real install), runs the installed tool, purges
# the package and checks that nothing of it is left. The machine's own system is not touched.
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
[[ -f $deb ]] || fail "no $(basename "$deb"); cpack made: $(ls "$work/cpack")"

for field in "Package=tilemark" "Version=$version" "Architecture=amd64"; do
    value=$(dpkg-deb -f "$deb" "${field%%=*}")
    [[ $value == "${field#*=}" ]] || fail "control field ${field%%=*} is '$value', not '${field#*=}'"
done
files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sort)
expected=$'./usr/bin/tilemark\n./usr/lib/tilemark/plugins/tilemark-verify.so\n./usr/share/doc/tilemark/copyright\n./usr/share/man/man1/tilemark.1.gz'
[[ $files == "$expected" ]] || fail "the package holds"$'\n'"$files"$'\n'"instead of"$'\n'"$expected"

# The throwaway root's database: the dependencies as this machine has them installed.
root="$work/root"
admin="$root/var/lib/dpkg"
mkdir -p "$admin/info" "$admin/updates" "$admin/triggers"
: >"$admin/status"
for dep in $(dpkg-deb -f "$deb" Depends | tr ',|' '\n\n' | sed 's/(.*//; s/[[:space:]]//g; s/:.*//'); do
    dpkg-query -s "$dep" >>"$admin/status" 2>/dev/null || fail "dependency $dep is not installed here"
    echo >>"$admin/status"
    : >"$admin/info/$dep.list"
done
dpkg_root=(dpkg "--root=$root" "--log=$work/dpkg.log")
if ((EUID != 0)); then dpkg_root+=(--force-not-root); fi

"${dpkg_root[@]}" -i "$deb" >"$work/install.log" 2>&1 ||
    { cat "$work/install.log" >&2; fail "dpkg -i failed"; }
status=$(dpkg-query "--admindir=$admin" -W -f='${Status} ${Version}' tilemark)
[[ $status == "install ok installed $version" ]] || fail "after dpkg -i the status is '$status'"

tool="$root/usr/bin/tilemark"
[[ $("$tool" --version) == "tilemark $version" ]] || fail "tilemark --version says '$("$tool" --version)'"
text="日本語 Tilemark $version"
"$tool" --verify -l M -o "$work/check.png" "$text" || fail "the installed tool could not encode"
decoded=$(zbarimg -q --raw -Sbinary "$work/check.png" | iconv -f CP932 -t UTF-8)
[[ $decoded == "$text" ]] || fail "the installed tool's picture reads '$decoded', not '$text'"
manual=$(zcat "$root/usr/share/man/man1/tilemark.1.gz" | groff -k -man -Tutf8 -ww 2>&1)
grep -q -- "--verify" <<<"$manual" || fail "the installed manual page does not render"
grep -q "MIT License" "$root/usr/share/doc/tilemark/copyright" || fail "no licence in copyright"

"${dpkg_root[@]}" --purge tilemark >"$work/purge.log" 2>&1 ||
    { cat "$work/purge.log" >&2; fail "dpkg --purge failed"; }
left=$(cd "$root" && find . -mindepth 1 -path ./var -prune -o -print)
[[ -z $left ]] || fail "left behind after purge:"$'\n'"$left"
left=$(find "$admin/info" -name 'tilemark.*')
[[ -z $left ]] || fail "package database files left behind: $left"
if dpkg-query "--admindir=$admin" -W tilemark >/dev/null 2>&1; then
    fail "dpkg still knows tilemark after purge"
fi
echo "deb_test: $(basename "$deb") installs, runs and purges cleanly"
