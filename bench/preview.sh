#!/usr/bin/env bash
# The avatar preview's benchmarks, run by hand: the decode time of one sheet (goal at most 40 ms),
# then the peak memory while the avatars change 20 times a second (goal below 250 MB), on a display
# of its own (Xvfb, Mesa's software renderer): first of the window backend in the bench's own
# process, then of the launcher's test build against the local stack, its picker's cells clicked.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target avrel-preview-bench avrel-launcher-test \
  avrel-local-stack avrel_fonts_folder >/dev/null
./build/bench/avrel-preview-bench decode "${RUNS:-20}"
./build/bench/avrel-preview-bench window "${SECONDS_RUN:-10}"

source scripts/local-stack.sh
start_local_stack
./build/bench/avrel-preview-bench launcher "${SECONDS_RUN:-10}" -- ./build/tests/avrel-launcher-test
