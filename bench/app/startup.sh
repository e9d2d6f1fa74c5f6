#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Start-up time to the table first shown, CPU while the table idles and resident memory, on the
# default location under Xvfb. Usage: bench/app/startup.sh [build/bin/ruvezo] [idle seconds]
set -euo pipefail
program=$(realpath "${1:-build/bin/ruvezo}")
idle=${2:-10}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/runtime"
mkdir -p "$work/config"
# A second start: no first-run questions in the way, and the opening movie off (it alone holds
# the table back for its length).
printf 'RUVEZO-SETTINGS 1\n[Software\\Quillvane\\Ruvezo\\1.0]\n"150"=dword:00000000\n[Software\\Quillvane\\Glimlets\\1.0]\n"123"=dword:00000000\n"21000"=dword:00000000\n' \
  >"$work/config/settings"
export RUVEZO_SETTINGS=$work/config/settings RUVEZO_DATA=$work/data RUVEZO_SOUND=silent
export XDG_RUNTIME_DIR=$work/runtime RUVEZO_TIMING=1
xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" env QT_QPA_PLATFORM=xcb bash -c '
  /usr/bin/time -f "wall %e s, user %U s, system %S s, max resident %M KB" -o "$1/time" \
    "$0" 2>"$1/log" & pid=$!
  for _ in $(seq 200); do grep -q "table shown" "$1/log" && break; sleep 0.05; done
  sleep "$2"
  kill -TERM $(pgrep -P $pid) 2>/dev/null || kill -TERM $pid
  wait $pid' "$program" "$work" "$idle"
grep "table shown" "$work/log"
grep "idle\|cpu" "$work/log" || true
cat "$work/time"
