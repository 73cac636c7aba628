#!/usr/bin/env bash
# The shared library's ABI against the dump of the last release of its major version: the
# public headers' types and the exported functions, as abidw reads them from the library's
# debugging information. Functions may be added (in a new version node); nothing may be
# removed or changed, except what abi.suppr allows. The build's own dump is written to
# DUMP, ready to become the baseline when a release is made (copied into BASELINE_DIR as
# libtilemark-<version>.abi).
# Usage: abi_check.sh LIBRARY SOURCE_DIR BASELINE_DIR DUMP MAJOR
set -euo pipefail
library=$1
source=$2
baselines=$3
dump=$4
major=$5

fail() {
    echo "abi_check: $*" >&2
    exit 1
}
# Read whole first: under pipefail, grep -q stopping early could fail readelf with SIGPIPE.
sections=$(readelf -S "$library")
[[ $sections == *.debug_info* ]] ||
    fail "$(basename "$library") has no debugging information; the check needs a build with -g"
# No locations, and the sources' paths from the tree's root: the dump is the same wherever
# the tree was built.
abidw --headers-dir "$source/include/tilemark" --drop-private-types --no-show-locs --no-corpus-path \
    --no-comp-dir-path --out-file "$dump.raw" "$library" || fail "abidw cannot read $library"
sed "s|path='$source/|path='|" "$dump.raw" >"$dump"
rm "$dump.raw"
! grep -q "path='/" "$dump" || fail "the dump keeps an absolute path: $(grep -m 1 "path='/" "$dump")"

baseline=$(find "$baselines" -name "libtilemark-$major.*.abi" | sort -V | tail -n 1)
[[ -n $baseline ]] ||
    fail "no baseline libtilemark-$major.*.abi in $baselines; a release copies $dump there"
echo "abi_check: $(basename "$library") against $(basename "$baseline")"
# The full report, added functions included, for the log; then the verdict without them.
abidiff --suppressions "$baselines/abi.suppr" "$baseline" "$dump" || true
status=0
abidiff --suppressions "$baselines/abi.suppr" --no-added-syms "$baseline" "$dump" >/dev/null || status=$?
case $status in
    0) echo "abi_check: compatible with $(basename "$baseline")" ;;
    *) fail "the ABI differs from $(basename "$baseline") (abidiff status $status): see the report above" ;;
esac
