#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Starts the program on a fresh machine under its own Xvfb, lets it show the table, asks it to
# quit, and checks that it ended cleanly and saved the settings the next start reads back.
set -euo pipefail
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/runtime"
export RUVEZO_SETTINGS=$work/config/settings RUVEZO_DATA=$work/data RUVEZO_SOUND=silent
export XDG_RUNTIME_DIR=$work/runtime RUVEZO_TIMING=1 RUVEZO_TEST_BOXES=$work/boxes
unset QT_QPA_PLATFORM

run() {  # run the program until it reports the table shown, then ask it to end
  xvfb-run -a -s "-screen 0 $1 -nolisten tcp" env QT_QPA_PLATFORM=xcb bash -c '
    "$0" 2>"$1" & pid=$!
    for _ in $(seq 600); do grep -q "table shown" "$1" && break; sleep 0.1; done
    kill -TERM $pid
    wait $pid' "$program" "$work/log" || { cat "$work/log"; echo "the program did not end cleanly"; exit 1; }
}

# An 800 x 600 desktop asks no full-screen question.
run 800x600x24
grep -q "table shown" "$work/log" || { cat "$work/log"; echo "the table was never shown"; exit 1; }
grep -q '"150"=dword:00000000' "$RUVEZO_SETTINGS" || { echo "first run not saved"; exit 1; }
grep -q '"399"=string:"locTitanic.dll"' "$RUVEZO_SETTINGS" || { echo "location not saved"; exit 1; }
grep -q '"123"=dword:00000001' "$RUVEZO_SETTINGS" || { echo "full-screen default not saved"; exit 1; }
# The second start reads what the first one saved, and keeps it.
sed -i 's/"20008"=dword:00000002/"20008"=dword:00000004/' "$RUVEZO_SETTINGS"
run 800x600x24
grep -q '"20008"=dword:00000004' "$RUVEZO_SETTINGS" || { echo "speed not read back"; exit 1; }
# A removed player plug-in: its seat's default is loaded and saved in its place.
sed -i 's/"400"=string:"plaKing_Talmo.dll"/"400"=string:"plaRemoved.dll"/' "$RUVEZO_SETTINGS"
grep -q '"400"=string:"plaRemoved.dll"' "$RUVEZO_SETTINGS" || { echo "seat 2 not saved"; exit 1; }
run 800x600x24
grep -q '"400"=string:"plaKing_Talmo.dll"' "$RUVEZO_SETTINGS" || { echo "fallback not saved"; exit 1; }
grep -q 'The player plugin "plaRemoved.dll" could not be found, so "plaKing_Talmo.dll" takes' \
  "$work/boxes" || { cat "$work/boxes"; echo "the removed plug-in was not reported"; exit 1; }
# A remembered picture of the user's own: the next start reaches the table with it.
cp "$(dirname "$0")/../platform/pictures/corpus/jpeg/baseline-rgb-444" "$work/me.jpg"
sed -i -e "s|\"22001\"=string:\"\"|\"22001\"=string:\"$work/me.jpg\"|" \
  -e 's/"22000"=dword:ffffffff/"22000"=dword:00000000/' "$RUVEZO_SETTINGS"
run 800x600x24
grep -q "table shown" "$work/log" || { cat "$work/log"; echo "no table with a picture"; exit 1; }
grep -q "\"22001\"=string:\"$work/me.jpg\"" "$RUVEZO_SETTINGS" || { echo "picture lost"; exit 1; }
echo "started, showed the table and quit cleanly four times"
