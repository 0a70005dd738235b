#!/usr/bin/env bash
# Set-up and everyday commands.
#   ./build.sh run [PROGRAM]   install what is missing, build, start PROGRAM (default yelvin)
#   ./build.sh test            install what is missing, build, run the whole test suite
#                              (then again built with AddressSanitizer and UBSan)
#   ./build.sh build           install what is missing and build
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(
  cmake g++ make pkg-config
  libsdl2-dev libxext-dev libwayland-dev libpng-dev libcairo2-dev libgtest-dev libbenchmark-dev
  clang libclang-rt-14-dev
  xvfb xauth x11-utils x11-apps x11-xserver-utils xdotool openbox imagemagick python3
  xserver-xorg-core xserver-xorg-video-dummy
  weston
  dpkg-dev desktop-file-utils ffmpeg libcli11-dev
)

install_missing() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "installing: ${missing[*]}" >&2
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" apt-get update -q
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
}

jobs() { nproc 2>/dev/null || echo 2; }

build() { # build DIR [cmake options...]
  local dir=$1; shift
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$dir" -j "$(jobs)"
}

case "${1:-}" in
  run)
    install_missing
    build build
    exec "build/programs/${2:-yelvin}"
    ;;
  test)
    install_missing
    build build
    # A million ticks of soak per effect: a quarter of an hour of running
    # each, past every point where a 16-bit joint would have overflowed.
    (cd build && ARMS_SOAK_TICKS=1000000 ctest --output-on-failure -j "$(jobs)")
    build build-sanitize -DARMS_SANITIZE=ON -DARMS_BUILD_BENCH=OFF
    (cd build-sanitize && ctest --output-on-failure -j "$(jobs)" -LE 'nosanitize|soak')
    ;;
  build)
    install_missing
    build build
    ;;
  *)
    echo "usage: ./build.sh run [PROGRAM] | test | build" >&2
    exit 2
    ;;
esac
