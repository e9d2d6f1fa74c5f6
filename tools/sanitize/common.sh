# SPDX-License-Identifier: MIT
# Sourced by tools/sanitize.sh and tools/fuzz.sh, which share one build: the whole tree built by
# clang under AddressSanitizer and UndefinedBehaviorSanitizer, with libFuzzer's coverage, in
# build-sanitize/. The sanitizers' options hold for the build too, since the build runs our own
# generators.
sanitize_dir=build-sanitize
export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=1
# Leaks inside system libraries are theirs; every other leak fails the process that made it.
export LSAN_OPTIONS=suppressions=$PWD/tools/sanitize/lsan.supp:print_suppressions=0
export ASAN_OPTIONS=detect_leaks=1:check_initialization_order=1:strict_init_order=1
export UBSAN_OPTIONS=print_stacktrace=1
# Mesa's OpenGL drivers, which Qt Multimedia would load for the movie under Xvfb, are unloaded
# before the leak check runs, so their leaks come without a name to suppress them by: Qt is kept
# off OpenGL here, and draws the movie's frames itself.
export QT_XCB_GL_INTEGRATION=none

configure_sanitize_build() {
  mkdir -p "$sanitize_dir"
  local launcher=()
  command -v ccache > /dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  cmake -S . -B "$sanitize_dir" -G Ninja -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRUVEZO_FUZZ=ON -DRUVEZO_BENCHMARKS=OFF "${launcher[@]}" \
    > "$sanitize_dir/configure.log" 2>&1 || { cat "$sanitize_dir/configure.log"; return 1; }
}
