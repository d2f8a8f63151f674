#!/usr/bin/env bash
# Installs every Debian 12 package that building, running and testing Whiskerly needs; with the
# argument "fuzz", also what fuzzing needs (clang and its libFuzzer and sanitizer runtimes: some
# 260 MB that nothing else uses, so only when fuzzing is asked for).
# Quick when everything is there: it asks dpkg first and runs apt-get only for what is missing.
set -euo pipefail

packages=(
  # build
  build-essential cmake ninja-build pkg-config
  # Qt 6 Quick app, sensors, translations
  qt6-base-dev qt6-declarative-dev qt6-declarative-dev-tools qt6-sensors-dev
  qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools linguist-qt6 libgl-dev
  qml6-module-qtquick qml6-module-qtquick-window qml6-module-qtquick-controls
  qml6-module-qtquick-templates qml6-module-qtquick-layouts qml6-module-qtqml-workerscript
  qml6-module-qtsensors qt6-qpa-plugins
  # audio and files
  libsdl2-dev libsndfile1-dev libavformat-dev libavcodec-dev libavutil-dev
  # fonts of the bundle's pictures and of the alerts' emoji
  fonts-dejavu-core fonts-comfortaa fonts-noto-color-emoji
  # test services and measuring tools
  pulseaudio pulseaudio-utils sox espeak-ng ffmpeg openssl
  # the local HTTPS server of the cross-promotion tests
  python3
  # the validators of the installed app's desktop entry and AppStream metainfo
  desktop-file-utils appstream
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
  exit 0
fi

sudo=()
if [ "$(id -u)" -ne 0 ]; then sudo=(sudo); fi

echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
