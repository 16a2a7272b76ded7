#!/usr/bin/env bash
# Installs every Debian package the project needs to build, test and run.
# Quiet when everything is already present; uses sudo when not run as root.
set -eu

packages=(
    build-essential cmake ninja-build pkg-config
    libsdl2-dev libgl-dev libegl-dev libgl1-mesa-dri
    libopenal-dev libalut-dev libvorbis-dev
    libminizip-dev zlib1g-dev unzip
    libluajit-5.1-dev
    libfreetype-dev libfontconfig-dev fonts-dejavu-core fonts-liberation2
    libstb-dev libpng-dev libjpeg62-turbo-dev
    libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev
    libpocketsphinx-dev libsphinxbase-dev pocketsphinx-en-us espeak-ng sox
    libgtest-dev libgmock-dev libbenchmark-dev
    clang libclang-rt-14-dev
    xvfb xfonts-base
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
