#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite.
# AVREL_SANITIZE=1 builds with AddressSanitizer (leaks detected too) and UndefinedBehaviorSanitizer
# in its own folder.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

build=build
flags=()
if [ "${AVREL_SANITIZE:-0}" = 1 ]; then
  build=build-sanitize
  flags+=(-DAVREL_SANITIZE=ON)
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
fi
jobs=$(nproc)
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${flags[@]}" >/dev/null
cmake --build "$build" -j "$jobs"
ctest --test-dir "$build" -j "$jobs" --output-on-failure --timeout 300
