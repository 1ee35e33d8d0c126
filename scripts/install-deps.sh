#!/usr/bin/env bash
# Installs the Debian packages the project builds and tests with.
#   scripts/install-deps.sh        what the build and the tests need
#   scripts/install-deps.sh fuzz   that, and clang with libFuzzer (scripts/fuzz.sh)
# Idempotent: installs only what is missing, and updates the package lists only then.
set -euo pipefail

packages=(
  cmake g++ make pkg-config lld
  ccache  # scripts/test.sh compiles through it: a second build of the same sources reuses their objects
  libboost-log-dev libboost-thread-dev libboost-filesystem-dev libboost-regex-dev
  libboost-locale-dev libboost-date-time-dev libboost-system-dev
  libxerces-c-dev xsdcxx
  libcrypto++-dev libjsoncpp-dev
  gsoap libgsoap-dev
  libcurl4-openssl-dev libssl-dev
  libgtest-dev libgmock-dev
  libavformat-dev libavcodec-dev libavutil-dev
  libwxgtk3.2-dev libwxgtk-webview3.2-dev libwebkit2gtk-4.0-dev libx11-dev libxss-dev libxtst-dev libpng-dev
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-libav
  openssl xvfb xauth fonts-wqy-microhei
  openbox  # the window manager of the gui test of the window's sizes and maximising
  trayer   # the tray host of the gui test of the tray icon's menu
  locales desktop-file-utils
)
if [ "${1:-}" = fuzz ]; then
  packages+=(clang libclang-rt-14-dev)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all packages present"
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
