#!/usr/bin/env bash
# Installs the Debian packages the build, the tests, the packaging and the benchmarks need; only what
# is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  zlib1g-dev libisal-dev libdeflate-dev libsqlite3-dev libcurl4-openssl-dev libssl-dev libsodium-dev
  qt6-base-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  xvfb xauth xdotool fonts-dejavu-core
  g++-mingw-w64-x86-64 libz-mingw-w64-dev wine wine64
  openssl time gzip pigz 7zip bc python3
  dpkg-dev file desktop-file-utils appstream shared-mime-info groff-base man-db zsh
)

missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

echo "Installing: ${missing[*]}"
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
