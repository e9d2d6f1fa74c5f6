#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# tools/fuzz.sh SECONDS: builds every libFuzzer target with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer (in build-sanitize/, shared with tools/sanitize.sh), runs each for
# SECONDS on a copy of its corpus, all in parallel, and fails if any of them finds a crash. Crash
# inputs are kept under build-sanitize/fuzz-run/<target>/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:?usage: tools/fuzz.sh SECONDS}
source tools/sanitize/common.sh
dir=$sanitize_dir
configure_sanitize_build

names=()
corpora=()
while IFS=$'\t' read -r name corpus; do
  [ -n "$name" ] || continue
  names+=("$name")
  corpora+=("$corpus")
done < "$dir/fuzz-targets.txt"
if [ ${#names[@]} -eq 0 ]; then
  echo "no fuzz targets"
  exit 0
fi
cmake --build "$dir" --parallel "$(nproc)" --target "${names[@]}"

pids=()
for i in "${!names[@]}"; do
  work=$dir/fuzz-run/${names[$i]}
  rm -rf "$work"
  mkdir -p "$work/corpus" "$work/artifacts"
  cp -R "${corpora[$i]}/." "$work/corpus/"
  echo "fuzzing ${names[$i]} for ${seconds}s"
  "$dir/fuzz/${names[$i]}" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$work/artifacts/" "$work/corpus" > "$work/log" 2>&1 &
  pids+=($!)
done

failed=0
for i in "${!names[@]}"; do
  if wait "${pids[$i]}"; then
    echo "${names[$i]}: no crash ($(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' \
      "$dir/fuzz-run/${names[$i]}/log" | grep -o '[0-9]*$') runs)"
  else
    failed=1
    echo "${names[$i]}: FAILED"
    tail -50 "$dir/fuzz-run/${names[$i]}/log"
  fi
done
exit $failed
