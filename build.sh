#!/usr/bin/env bash
# Set-up and everyday commands.
#   ./build.sh run [PROGRAM]   install what is missing, build, start PROGRAM (default yelvin)
#   ./build.sh test            install what is missing, build, run the whole test suite
#                              (then again built with AddressSanitizer and UBSan)
#   ./build.sh build           install what is missing and build
#   ./build.sh windows         install what is missing (mingw-w64, Wine) and build
#                              for Windows into build-windows-i686/ and
#                              build-windows-x86_64/, each with its ZIP
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(
  cmake g++ make pkg-config
  libsdl2-dev libpng-dev libcairo2-dev libgtest-dev libbenchmark-dev
  clang libclang-rt-14-dev
  xvfb xauth x11-utils x11-apps x11-xserver-utils xdotool openbox imagemagick python3
  xserver-xorg-core xserver-xorg-video-dummy
  dpkg-dev desktop-file-utils ffmpeg libcli11-dev
)
# The Windows builds: the cross compilers, Wine for both architectures (the
# 32-bit one from the i386 architecture) and icoutils to read resources.
WINDOWS_PACKAGES=(
  cmake make g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix wine wine64 wine32:i386 icoutils
  libcli11-dev xvfb xauth x11-utils x11-apps xdotool openbox imagemagick python3 unzip
)
WINDOWS_ARCHITECTURES=(i686 x86_64)

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

install_missing() { # install_missing [PACKAGE...], the project's packages by default
  [ $# -gt 0 ] || set -- "${PACKAGES[@]}"
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "installing: ${missing[*]}" >&2
  as_root apt-get update -q
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}

install_windows() {
  dpkg --print-foreign-architectures | grep -qx i386 || as_root dpkg --add-architecture i386
  install_missing "${WINDOWS_PACKAGES[@]}"
}

jobs() { nproc 2>/dev/null || echo 2; }

build() { # build DIR [cmake options...]
  local dir=$1; shift
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$dir" -j "$(jobs)"
}

build_windows() { # each architecture built, and its ZIP made
  local arch
  for arch in "${WINDOWS_ARCHITECTURES[@]}"; do
    build "build-windows-$arch" -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-windows-$arch.cmake
    (cd "build-windows-$arch" && cpack -G ZIP >/dev/null)
  done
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
    install_windows
    build_windows
    for arch in "${WINDOWS_ARCHITECTURES[@]}"; do
      (cd "build-windows-$arch" && ctest --output-on-failure -j "$(jobs)")
    done
    ;;
  windows)
    install_windows
    build_windows
    ;;
  build)
    install_missing
    build build
    ;;
  *)
    echo "usage: ./build.sh run [PROGRAM] | test | build | windows" >&2
    exit 2
    ;;
esac
