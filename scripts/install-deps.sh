#!/usr/bin/env bash
# Installs every Debian package the build, the tests, the format check, the local stack and the
# benchmarks (bench/run.sh) need.
# Idempotent and quiet when nothing is missing; otherwise it says in one line what it installs.
set -euo pipefail

packages=(
  build-essential cmake pkg-config ninja-build ca-certificates
  libcurl4-openssl-dev nlohmann-json3-dev libzip-dev libstb-dev libpng-dev libturbojpeg0-dev
  libssl-dev libicu-dev
  libimgui-dev libglfw3-dev libgl-dev libgl1-mesa-dri libx11-dev libxfixes-dev zlib1g-dev
  fonts-dejavu-core python3 python3-fonttools
  libgtest-dev libgmock-dev libcpp-httplib-dev
  xvfb xauth xdotool openbox openssl curl clang-format strace zip libarchive-tools
  hyperfine time
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "install-deps.sh: installing ${missing[*]} (apt-get, may take a few minutes)" >&2
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
apt_opts=(-o DPkg::Lock::Timeout=300 -q)
$sudo apt-get "${apt_opts[@]}" update >/dev/null
$sudo apt-get "${apt_opts[@]}" install -y --no-install-recommends "${missing[@]}" >/dev/null
