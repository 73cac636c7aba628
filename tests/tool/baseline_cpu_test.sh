#!/usr/bin/env bash
# The tool on an x86-64 processor of the baseline: under qemu's Core 2 Duo (no POPCNT) it must
# run and give the same grids, mask scores and exit status as on this machine, for texts of
# every mode, level, mask and a range of versions. A build that used an instruction the
# processor lacks dies here with SIGILL.
# Usage: baseline_cpu_test.sh TOOL QEMU
set -euo pipefail
tool=$1
qemu=$2

fail() {
    echo "baseline_cpu_test: $*" >&2
    exit 1
}
command -v "$qemu" >/dev/null || fail "$qemu not found; install Debian's qemu-user (scripts/install-deps)"

work=$(mktemp -d "${TMPDIR:-/tmp}/tilemark-baseline-XXXXXX")
trap 'rm -rf "$work"' EXIT

digits=$(printf '%0500d' 0 | tr 0 7)
# 2900 bytes: version 40 at level L, byte mode.
bytes=$(for i in $(seq 290); do printf 'abcdefghi%d' $((i % 10)); done)
kanji=点茗点茗点茗点茗点茗点茗点茗点茗点茗点茗点茗点茗点茗点茗点茗点茗点茗点茗点茗点茗

# Options, a tab, the text.
cases=$(cat <<CASES
-l M	HELLO WORLD
-l L	HELLO WORLD
-l Q -m 0	HELLO WORLD
-l H -m 7	HELLO WORLD
-l M -v 10	HELLO WORLD
-l Q	$digits
-l L	$bytes
-l L -m 3	$bytes
-l H	$kanji
-l M	QRコード 2026年12月20日 tilemark
-l M -v 25	mixed 0123456789 ABC abc 漢字
-l Q -v 7 --strict-version	https://example.org/a?b=1&c=2
-l H -v 40	1
-l L -m 5	ｶﾀｶﾅ and ひらがな
CASES
)

count=0
while IFS=$'\t' read -r options text; do
    count=$((count + 1))
    read -ra args <<<"$options"
    native_status=0
    "$tool" -t grid --info "${args[@]}" -- "$text" >"$work/native.out" 2>"$work/native.err" ||
        native_status=$?
    baseline_status=0
    "$qemu" -cpu core2duo "$tool" -t grid --info "${args[@]}" -- "$text" \
        >"$work/baseline.out" 2>"$work/baseline.err" || baseline_status=$?
    what="case $count ($options, ${#text} characters)"
    ((native_status == 0)) || fail "$what: the native run failed ($native_status): $(cat "$work/native.err")"
    [[ -s $work/native.out ]] || fail "$what: the native run wrote no grid"
    ((baseline_status == native_status)) ||
        fail "$what: under the Core 2 Duo the tool exited $baseline_status: $(tail -n 3 "$work/baseline.err")"
    cmp -s "$work/native.out" "$work/baseline.out" ||
        fail "$what: the grids differ"$'\n'"$(diff "$work/native.out" "$work/baseline.out" | head -n 20)"
    cmp -s "$work/native.err" "$work/baseline.err" ||
        fail "$what: --info differs"$'\n'"$(diff "$work/native.err" "$work/baseline.err" | head -n 20)"
done <<<"$cases"
echo "baseline_cpu_test: $count texts, the same grids and mask scores on the Core 2 Duo"
