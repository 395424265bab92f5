#!/usr/bin/env bash
# Installs every Debian package Arcroll needs to build, run and test, and only
# the ones that are missing. Safe to run again; prints what it installs.
set -euo pipefail

PACKAGES=(
  # toolchain
  build-essential cmake ninja-build ccache pkg-config clang clang-format libclang-rt-14-dev
  lld  # links several times faster than the default linker; the build uses it when installed
  # engine libraries
  libsdl2-dev libepoxy-dev libglm-dev
  libfreetype-dev libharfbuzz-dev libfribidi-dev libfontconfig-dev fonts-noto-core fonts-dejavu-core
  fonts-noto-cjk  # the Chinese, Japanese and Korean fonts the build cuts down for those languages
  libmpg123-dev libsndfile1-dev libcurl4-openssl-dev libssl-dev libsqlite3-dev
  ca-certificates  # the trust store the HTTP client verifies servers against
  zlib1g-dev  # gzip bodies of the analytics uploads
  nlohmann-json3-dev libpugixml-dev libstb-dev
  libopusfile-dev libkissfft-dev libebur128-dev  # the player's own music: Opus files, spectrum, loudness
  # content tools (build time only)
  lame
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev nginx sqlite3 openssl curl xvfb
  aubio-tools  # the onset/tempo benchmark runs it as an outside program, for comparison only
  faketime  # moves the system clock a day on for the launch-on-the-next-day test
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: every package is already installed"
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
echo "setup: done"
