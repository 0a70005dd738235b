#!/usr/bin/env bash
# Set-up and everyday commands.
#   ./build.sh run [PROGRAM]   install what is missing, build, start PROGRAM (default yelvin)
#   ./build.sh test            install what is missing, build, run the whole test suite
#                              (then again built with AddressSanitizer and UBSan)
#   ./build.sh build           install what is missing and build
#   ./build.sh web             install what is missing and build the site into
#                              build-web/ (open build-web/index.html)
#   ./build.sh windows         install what is missing (mingw-w64, Wine, NSIS) and
#                              build for Windows into build-windows-i686/ and
#                              build-windows-x86_64/, each with its ZIP and its
#                              installer
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(
  cmake g++ make pkg-config
  libsdl2-dev libxext-dev libwayland-dev libpng-dev libcairo2-dev libgtest-dev libbenchmark-dev
  clang libclang-rt-14-dev
  xvfb xauth x11-utils x11-apps x11-xserver-utils xdotool openbox imagemagick python3
  xserver-xorg-core xserver-xorg-video-dummy
  weston
  dpkg-dev desktop-file-utils ffmpeg libcli11-dev strace
  # The package's checks: lintian, AppStream's validator, the manual pages
  # rendered, and Debian's own xscreensaver (with its hacks' data) as host.
  lintian appstream man-db groff-base bsdextrautils xscreensaver xscreensaver-data
)
# The browser build (ImageMagick turns the icon into the site's PNG files
# and favicon), and the browser its tests run in.
WEB_PACKAGES=(cmake make libcli11-dev emscripten nodejs node-acorn imagemagick chromium)
# The Windows builds: the cross compilers, Wine for both architectures (the
# 32-bit one from the i386 architecture), NSIS for the installers, icoutils
# to read resources, and what their tests under Wine run.
WINDOWS_PACKAGES=(
  cmake make g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix wine wine64 wine32:i386 nsis icoutils
  libcli11-dev xvfb xauth x11-utils x11-apps xdotool openbox imagemagick python3 unzip
)
WINDOWS_ARCHITECTURES=(i686 x86_64)

install_missing() { # install_missing PACKAGE...
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "installing: ${missing[*]}" >&2
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" apt-get update -q
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
}

install_windows() {
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    if [ "$(id -u)" -eq 0 ]; then dpkg --add-architecture i386; else sudo dpkg --add-architecture i386; fi
  fi
  install_missing "${WINDOWS_PACKAGES[@]}"
}

jobs() { nproc 2>/dev/null || echo 2; }

build() { # build DIR [cmake options...]
  local dir=$1; shift
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$dir" -j "$(jobs)"
}

build_web() { # build_web [cmake options...]
  # Debian's emscripten runs its JavaScript tools with the machine's node,
  # which may be one that does not look among Debian's node modules.
  export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
  emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
  cmake --build build-web -j "$(jobs)"
}

build_windows() { # build_windows [cmake options...]: each architecture built, its ZIP and installer made
  local arch
  for arch in "${WINDOWS_ARCHITECTURES[@]}"; do
    build "build-windows-$arch" -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-windows-$arch.cmake "$@"
    (cd "build-windows-$arch" && cpack -G "ZIP;NSIS" >/dev/null)
  done
}

case "${1:-}" in
  run)
    install_missing "${PACKAGES[@]}"
    build build
    exec "build/programs/${2:-yelvin}"
    ;;
  test)
    install_missing "${PACKAGES[@]}" "${WEB_PACKAGES[@]}"
    install_windows
    build build
    # A million ticks of soak per effect: a quarter of an hour of running
    # each, past every point where a 16-bit joint would have overflowed.
    (cd build && ARMS_SOAK_TICKS=1000000 ctest --output-on-failure -j "$(jobs)")
    build build-sanitize -DARMS_SANITIZE=ON -DARMS_BUILD_BENCH=OFF
    (cd build-sanitize && ctest --output-on-failure -j "$(jobs)" -LE 'nosanitize|soak')
    # The browser build, held to the native tool.
    build_web -DARMS_NATIVE_TOOL="$PWD/build/tools/arms"
    (cd build-web && ctest --output-on-failure -j "$(jobs)")
    # Both Windows builds, under Wine, held to the native tool.
    build_windows -DARMS_NATIVE_TOOL="$PWD/build/tools/arms"
    for arch in "${WINDOWS_ARCHITECTURES[@]}"; do
      (cd "build-windows-$arch" && ctest --output-on-failure -j "$(jobs)")
    done
    ;;
  build)
    install_missing "${PACKAGES[@]}"
    build build
    ;;
  web)
    install_missing "${WEB_PACKAGES[@]}"
    build_web
    echo "the site: $PWD/build-web/index.html" >&2
    ;;
  windows)
    install_windows
    build_windows
    ;;
  *)
    echo "usage: ./build.sh run [PROGRAM] | test | build | web | windows" >&2
    exit 2
    ;;
esac
