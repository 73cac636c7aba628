#!/usr/bin/env bash
# One throwaway Wine prefix and Xvfb display for one test run.
#   wine_session.sh start DIR [SCREEN]
#                               makes DIR/prefix, starts Xvfb (SCREEN pixels, default
#                               1024x768) and a persistent wineserver, writes DIR/env
#                               (lines NAME=VALUE) for the tests
#   wine_session.sh stop DIR    ends what start began and removes the prefix
set -euo pipefail

action=${1:?usage: wine_session.sh start|stop DIR}
dir=${2:?usage: wine_session.sh start|stop DIR}
screen=${3:-1024x768}

stop_session() {
    if [[ -f "$dir/env" ]]; then
        # shellcheck disable=SC1091
        set -a && source "$dir/env" && set +a
        timeout 30 wineserver -k 2>/dev/null || true
    fi
    if [[ -f "$dir/xvfb.pid" ]]; then
        kill "$(cat "$dir/xvfb.pid")" 2>/dev/null || true
    fi
    rm -rf "$dir/prefix" "$dir/env" "$dir/xvfb.pid" "$dir/display"
}

if [[ "$action" == stop ]]; then
    stop_session
    exit 0
fi
[[ "$action" == start ]] || { echo "wine_session.sh: unknown action $action" >&2; exit 2; }

stop_session  # a run that was cut short may have left its session behind
mkdir -p "$dir"
if ! locale -a 2>/dev/null | grep -qi '^ja_JP\.utf-\?8$'; then
    echo "wine_session.sh: the locale ja_JP.UTF-8 is missing (scripts/test generates it)" >&2
    exit 1
fi

# Xvfb picks a free display number and writes it to the file.
Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp 3>"$dir/display" >"$dir/xvfb.log" 2>&1 &
echo $! >"$dir/xvfb.pid"
for _ in $(seq 100); do
    [[ -s "$dir/display" ]] && break
    sleep 0.1
done
[[ -s "$dir/display" ]] || { echo "wine_session.sh: Xvfb did not start" >&2; cat "$dir/xvfb.log" >&2; exit 1; }

cat >"$dir/env" <<ENV
DISPLAY=:$(head -n1 "$dir/display")
WINEPREFIX=$dir/prefix
WINEDEBUG=-all
WINEDLLOVERRIDES=mscoree,mshtml=
LC_ALL=ja_JP.UTF-8
ENV
set -a && source "$dir/env" && set +a

# Kept alive between the tests' processes; ended by stop.
mkdir -p "$WINEPREFIX"
# Its output must not hold the test runner's pipe open.
wineserver -p >"$dir/wineserver.log" 2>&1
timeout 180 wineboot -i >"$dir/wineboot.log" 2>&1
# Labels in the templates' font render through the IPA font.
"$(dirname "$0")/../../scripts/wine-font-replacement"
echo "wine_session.sh: display $DISPLAY, prefix $WINEPREFIX"
