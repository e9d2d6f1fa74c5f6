#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Under a window manager that frames the windows (and frames them only once they are shown), the
# main window and the Score Pad open where they were closed, the Score Pad above the table: a start
# and a quit leave the places the settings keep as they were.
set -euo pipefail
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/runtime"
export RUVEZO_SETTINGS=$work/settings RUVEZO_DATA=$work/data RUVEZO_SOUND=silent
export XDG_RUNTIME_DIR=$work/runtime RUVEZO_TIMING=1 RUVEZO_TEST_BOXES=$work/boxes
unset QT_QPA_PLATFORM
cat >"$RUVEZO_SETTINGS" <<'SETTINGS'
RUVEZO-SETTINGS 1
[Software\Quillvane\Ruvezo\1.0]
"150"=dword:00000000
[Software\Quillvane\Glimlets\1.0]
"123"=dword:00000000
"21000"=dword:00000000
"104"=dword:00000001
"133"=string:"250,450,380"
"504"=string:"200,300"
SETTINGS

# The topmost of the two windows, from the window manager's frames, which xwininfo lists from the
# top down.
cat >"$work/topmost" <<'TOPMOST'
xwininfo -root -children | awk '/^     0x/ {print $1}' | while read -r frame; do
  xwininfo -id "$frame" -children | grep -oE '"(Score Pad|Talmo.s Ruvezo 1.0)"' | head -1
done | head -1
TOPMOST

xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" env QT_QPA_PLATFORM=xcb bash -c '
  openbox --startup "touch $1/wm" >/dev/null 2>&1 & wm=$!
  for _ in $(seq 100); do [ -e "$1/wm" ] && break; sleep 0.1; done
  "$0" 2>"$1/log" & pid=$!
  for _ in $(seq 600); do grep -q "table shown" "$1/log" && break; sleep 0.1; done
  for _ in $(seq 100); do [ "$(bash "$1/topmost")" = "\"Score Pad\"" ] && break; sleep 0.1; done
  bash "$1/topmost" >"$1/top"
  kill -TERM $pid
  status=0; wait $pid || status=$?
  kill $wm; exit $status' "$program" "$work" || { cat "$work/log"; echo "the program did not end cleanly"; exit 1; }

[ -e "$work/wm" ] || { echo "the window manager did not start"; exit 1; }
grep -q "table shown" "$work/log" || { cat "$work/log"; echo "the table was never shown"; exit 1; }
grep -q '"Score Pad"' "$work/top" || { cat "$work/top"; echo "the Score Pad is under the table"; exit 1; }
grep -q '"133"=string:"250,450,380"' "$RUVEZO_SETTINGS" ||
  { grep '"133"' "$RUVEZO_SETTINGS"; echo "the Score Pad moved"; exit 1; }
grep -q '"504"=string:"200,300"' "$RUVEZO_SETTINGS" ||
  { grep '"504"' "$RUVEZO_SETTINGS"; echo "the main window moved"; exit 1; }
echo "the windows kept their places, the Score Pad above the table"
