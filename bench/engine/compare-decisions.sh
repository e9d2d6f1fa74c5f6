#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Plays the same seeded hands with two builds of ruvezo-simulate and compares every hand, trick,
# card and strategy code byte for byte, under each rule variant and at every skill and style.
# A change meant to make the computer players faster, never different, must leave no difference.
#
#   bench/engine/compare-decisions.sh OLD_SIMULATOR NEW_SIMULATOR [HANDS_PER_RUN]
#
# Exits 0 when every run matches, 1 at the first run that differs (its first differing lines are
# shown), 2 on bad usage.
set -euo pipefail

if [ $# -lt 2 ] || [ ! -x "$1" ] || [ ! -x "$2" ]; then
  echo "usage: $0 OLD_SIMULATOR NEW_SIMULATOR [HANDS_PER_RUN]" >&2
  exit 2
fi
old=$1 new=$2 hands=${3:-2000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

runs=()
# Every seat at each level, default rules.
for skill in 1 2 3 4; do
  for style in 1 2 3; do
    runs+=("--skill $skill,$skill,$skill,$skill --style $style,$style,$style,$style")
  done
done
# Mixed tables under each rule variant.
mixed=("--skill 4,3,2,1 --style 1,2,3,1" "--skill 1,4,4,3 --style 3,3,1,2"
       "--skill 3,3,4,4 --style 2,1,2,3")
variants=(
  "" "--lead-style 1" "--lead-style 2" "--lead-style 3" "--lead-style 4"
  "--pass-nil 0" "--pass-nil 1" "--pass-nil 4 --pass-blind-nil 0" "--blind-nil 40 --pass-blind-nil 4"
  "--blind-nil 25 --pass-blind-nil 2 --pass-nil 3"
  "--sandbags 10,100" "--sandbags 5,50 --game-to 250" "--ten-for-two" "--ten-for-two --sandbags 10,100"
  "--double-nil" "--double-nil --no-double-nil-penalty --pass-nil 2"
  "--game-to 250 --handicap 100" "--game-to 2000 --handicap -100"
  "--lead-style 4 --double-nil --ten-for-two --sandbags 10,100 --blind-nil 30"
)
for levels in "${mixed[@]}"; do
  for rules in "${variants[@]}"; do runs+=("$levels $rules"); done
done

seed=1
total=0
for args in "${runs[@]}"; do
  # shellcheck disable=SC2086
  "$old" --seed $seed --hands "$hands" --per-hand --per-card $args >"$work/old"
  # shellcheck disable=SC2086
  "$new" --seed $seed --hands "$hands" --per-hand --per-card $args >"$work/new"
  if ! cmp -s "$work/old" "$work/new"; then
    echo "DIFFERENT: --seed $seed --hands $hands $args"
    diff "$work/old" "$work/new" | head -20
    exit 1
  fi
  total=$((total + hands))
  seed=$((seed + 1))
done
echo "same: ${#runs[@]} runs, $total hands, every card and strategy code alike"
