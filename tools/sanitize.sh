#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# tools/sanitize.sh: builds every test with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer (in build-sanitize/, shared with tools/fuzz.sh) and runs them all.
# Any sanitizer report fails its test; leaks inside system libraries are suppressed by
# tools/sanitize/lsan.supp. RUVEZO_JOBS limits the parallel compiles and tests.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/sanitize/common.sh
jobs=${RUVEZO_JOBS:-$(nproc)}
configure_sanitize_build
cmake --build "$sanitize_dir" --parallel "$jobs"
# Instrumented code runs a few times slower; a test that hangs still ends well inside CI's limit.
ctest --test-dir "$sanitize_dir" --output-on-failure --parallel "$jobs" --timeout 180
