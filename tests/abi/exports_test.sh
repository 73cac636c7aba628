#!/usr/bin/env bash
# The shared library exports exactly the functions that tilemark.h declares with TILEMARK_API,
# each under a version node TILEMARK_<major>.<minor> of this major version, and nothing else.
# Usage: exports_test.sh LIBRARY HEADER MAJOR
set -euo pipefail
library=$1
header=$2
major=$3

fail() {
    echo "exports_test: $*" >&2
    exit 1
}
declared=$(grep '^TILEMARK_API' "$header" | sed 's/(.*//' | awk '{print $NF}' | tr -d '*' | sort)
[[ -n $declared ]] || fail "no TILEMARK_API declarations in $header"
# Defined dynamic symbols: value, flags, section, size, version, name.
symbols=$(objdump -T "$library" | awk '($2 == "g" || $2 == "w") && $4 != "*UND*" {print $NF, $(NF - 1)}')
exported=$(awk '$1 != $2 {print $1}' <<<"$symbols" | sort)
[[ $exported == "$declared" ]] ||
    fail "$(basename "$library") exports"$'\n'"$exported"$'\n'"but $(basename "$header") declares"$'\n'"$declared"
unversioned=$(awk '$1 != $2 && $2 !~ /^TILEMARK_'"$major"'\.[0-9]+$/' <<<"$symbols")
[[ -z $unversioned ]] || fail "exported outside a TILEMARK_$major.x node:"$'\n'"$unversioned"
echo "exports_test: $(wc -l <<<"$exported") functions exported, each as tilemark.h declares it, under TILEMARK_$major.x"
