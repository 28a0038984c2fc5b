#!/usr/bin/env bash
# The single list of Debian packages Velmora needs to build, run and test.
# As root it installs them (apt-get update first); otherwise it prints the command to run.
set -euo pipefail
PACKAGES=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  nlohmann-json3-dev
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev
  libicu-dev libfontconfig-dev fontconfig
  clang-format-14
  xvfb xauth
  libcurl4-openssl-dev libssl-dev libsqlite3-dev libpq-dev postgresql-15 libcpp-httplib-dev
  libarchive-dev
  clang-14 libclang-rt-14-dev llvm-14
  fonts-noto-cjk fonts-noto-core fonts-open-sans fonts-roboto-unhinted fonts-dejavu-core
)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [[ ${#missing[@]} -eq 0 ]]; then
  exit 0
fi
if [[ $(id -u) -eq 0 ]]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update
  apt-get install -y --no-install-recommends "${missing[@]}"
else
  echo "Missing packages. Run as root:"
  echo "  apt-get update && apt-get install -y ${missing[*]}"
  exit 1
fi
