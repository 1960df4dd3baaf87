#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need, and any further ones named as
# arguments (the benchmarks' tools); silent when all are present.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config clang libclang-rt-14-dev lld clang-tidy clang-format clazy
  qt6-base-dev qt6-base-private-dev libxcb1-dev libtidy-dev libhunspell-dev hunspell-ru hunspell-en-us qt6-webengine-dev qt6-svg-dev qt6-translations-l10n
  libgl1-mesa-dri libglx-mesa0 xvfb xauth fonts-dejavu-core
  poppler-utils xdotool xclip x11-utils imagemagick openbox xfwm4 wmctrl dbus-daemon procps
  kwin-x11 kwin-style-breeze
  at-spi2-core python3-pyatspi
  desktop-file-utils appstream file dpkg-dev lintian
  mutter qt6-wayland
  "$@"
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
