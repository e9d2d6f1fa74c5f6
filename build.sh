#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds Talmo's Ruvezo and starts it (./build.sh play) or runs every test (./build.sh test).
# Installs the Debian packages it needs when they are missing.
set -euo pipefail
cd "$(dirname "$0")"
root=$PWD

packages=(
  cmake ninja-build g++ pkg-config ccache
  qt6-base-dev qt6-multimedia-dev gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  libjpeg62-turbo-dev libasio-dev libsodium-dev libxrandr-dev
  binutils-mingw-w64-i686 espeak-ng
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth x11-apps x11-utils openbox fonts-dejavu-core gstreamer1.0-tools
)
fuzz_packages=(clang libclang-rt-14-dev)

ensure_packages() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
  else
    echo "Missing packages. Run:"
    echo "  sudo apt-get install --no-install-recommends ${missing[*]}"
    exit 1
  fi
}

configure_and_build() {
  local dir=$1; shift
  export CCACHE_BASEDIR=$root CCACHE_NOHASHDIR=1
  if [ ! -f "$dir/build.ninja" ]; then
    cmake -S . -B "$dir" -G Ninja -DCMAKE_CXX_COMPILER_LAUNCHER=ccache "$@"
  fi
  cmake --build "$dir" --parallel "$jobs"
}

# RUVEZO_JOBS limits the parallel compiles and tests on a shared machine.
jobs=${RUVEZO_JOBS:-$(nproc)}
cmd=${1:-}
case "$cmd" in
  play)
    ensure_packages "${packages[@]}"
    configure_and_build build -DBUILD_TESTING=OFF -DRUVEZO_BENCHMARKS=OFF
    exec build/bin/ruvezo
    ;;
  test)
    ensure_packages "${packages[@]}"
    configure_and_build build-test
    ctest --test-dir build-test --output-on-failure --parallel "$jobs" --timeout 600
    # On CI every test runs once more under the sanitizers, and the fuzz targets, built with
    # them, run for a minute each.
    if [ -n "${CI:-}" ]; then
      ensure_packages "${fuzz_packages[@]}"
      tools/sanitize.sh
      tools/fuzz.sh 60
    fi
    ;;
  *)
    echo "usage: $0 play | test" >&2
    exit 2
    ;;
esac
