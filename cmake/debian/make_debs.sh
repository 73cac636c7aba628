#!/usr/bin/env bash
# Makes the Debian packages of a finished build: installs each component into its own tree,
# strips what Debian strips, writes the control files (with the dependencies dpkg-shlibdeps
# finds, the library's shlibs, symbols and ldconfig trigger) and packs each with dpkg-deb.
# DEB_DIR holds what CMake wrote (components, <component>.control, shlibs, symbols);
# the packages go to DEB_DIR/packages/.
# Usage: make_debs.sh BUILD_DIR DEB_DIR VERSION ARCH SOURCE_DEBIAN_DIR
set -euo pipefail
build=$1
deb_dir=$2
version=$3
arch=$4
source_debian=$5

fail() {
    echo "make_debs: $*" >&2
    exit 1
}
out="$deb_dir/packages"
# dpkg-shlibdeps works in a source tree whose debian/<package>/ are the packages' trees,
# where it also finds the library package's symbols file.
tree="$deb_dir/tree"
rm -rf "$out" "$tree"
mkdir -p "$out" "$tree/debian"
printf 'Source: tilemark\n\nPackage: tilemark\nArchitecture: any\n' >"$tree/debian/control"

lib_dirs=()
while read -r component package; do
    root="$tree/debian/$package"
    DESTDIR="$root" cmake --install "$build" --component "$component" --prefix /usr \
        >"$deb_dir/install-$component.log" 2>&1 ||
        { cat "$deb_dir/install-$component.log" >&2; fail "installing $component failed"; }
    # As dh_strip does: no debugging sections, no compiler notes; archives deterministic.
    while IFS= read -r -d '' file; do
        case $(file -b "$file") in
            *"current ar archive"*)
                strip --strip-debug --remove-section=.comment --remove-section=.note \
                    --enable-deterministic-archives "$file" ;;
            ELF*shared\ object* | ELF*executable*)
                strip --remove-section=.comment --remove-section=.note --strip-unneeded "$file" ;;
        esac
    done < <(find "$root" -type f -print0)
    find "$root" -type d -exec chmod 0755 {} +

    mkdir -p "$root/DEBIAN"
    elves=()
    while IFS= read -r -d '' file; do
        [[ $(file -b "$file") == ELF* ]] && elves+=("-e$file")
    done < <(find "$root" -type f \( -perm -u+x -o -name '*.so*' \) -print0)
    shlibs=""
    if ((${#elves[@]} > 0)); then
        shlibs=$(cd "$tree" && dpkg-shlibdeps -O "${lib_dirs[@]}" "${elves[@]}" 2>"$deb_dir/shlibdeps-$component.log" |
            sed -n 's/^shlibs:Depends=//p') ||
            { cat "$deb_dir/shlibdeps-$component.log" >&2; fail "dpkg-shlibdeps failed for $package"; }
    fi
    if [[ $component == lib ]]; then
        cp "$deb_dir/shlibs" "$deb_dir/symbols" "$source_debian/triggers" "$root/DEBIAN/"
        chmod 0644 "$root/DEBIAN/"{shlibs,symbols,triggers}
        lib_dirs+=("-l$(dirname "$(find "$root" -name 'libtilemark.so.*' -type f | head -n 1)")")
    fi
    size=$(du -k -s --apparent-size --exclude=DEBIAN "$root" | cut -f1)
    sed -e "s/@INSTALLED_SIZE@/$size/" -e "s/@SHLIBS@/$shlibs/" "$deb_dir/$component.control" \
        >"$root/DEBIAN/control"
    (cd "$root" && find . -path ./DEBIAN -prune -o -type f -printf '%P\0' | sort -z |
        xargs -0 -r md5sum >DEBIAN/md5sums)
    chmod 0644 "$root/DEBIAN/control" "$root/DEBIAN/md5sums"
    dpkg-deb --root-owner-group -Zxz --build "$root" "$out/${package}_${version}_${arch}.deb" \
        >/dev/null || fail "dpkg-deb could not pack $package"
done <"$deb_dir/components"
ls "$out"
