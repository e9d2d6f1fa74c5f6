#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The solo game tests on their own Xvfb under a window manager, which gives full screen the whole
# screen and the dialogs their frames, saving pictures of the table, its close-ups and each dialog
# into the folder given.
set -euo pipefail
tests=$1 shots=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/runtime"
rm -rf "$shots"
mkdir -p "$shots"
export XDG_RUNTIME_DIR=$work/runtime RUVEZO_SCREENSHOTS=$shots
xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" env QT_QPA_PLATFORM=xcb bash -c '
  openbox --startup "touch $1/wm" >/dev/null 2>&1 & wm=$!
  for _ in $(seq 100); do [ -e "$1/wm" ] && break; sleep 0.1; done
  [ -e "$1/wm" ] || { echo "the window manager did not start"; exit 1; }
  status=0; "$0" || status=$?
  kill $wm; exit $status' "$tests" "$work"
