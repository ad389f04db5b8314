#!/usr/bin/env bash
# Builds the launcher and runs its check role in a temporary data folder, then shows the report.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target avrel-launcher

world=$(mktemp -d)
trap 'rm -rf "$world"' EXIT
export LOCALAPPDATA="$world/Users/player/AppData/Local"
export SystemRoot="$world/Windows" WINDIR="$world/Windows"
mkdir -p "$LOCALAPPDATA" "$SystemRoot"
status=0
./build/src/main/avrel-launcher --verify || status=$?
echo "avrel-launcher --verify ended with exit code $status; kiln-check.txt:"
cat "$LOCALAPPDATA/AvrelRP/kiln-check.txt"
echo
