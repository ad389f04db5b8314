#!/usr/bin/env bash
# Benchmark of the window role, run by hand: the time from starting the launcher's test build to
# its first frame, its CPU over 60 s of rest on the home page (IDLE_SECONDS overrides), its CPU per
# frame while the pointer moves over that page, and its peak memory, in a world served by the local
# stack, on a display of its own (Xvfb, so the GL is Mesa's software renderer). Goals: first frame
# below 0.5 s, idle below 1 % of one core, below 2 ms per frame, peak below 150 MB. Then the same
# idle measure on the install page, whose every frame looks at Steam and the disk, and the CPU time
# of one frame of the install and solo mods pages (avrel-pages-bench).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target avrel-launcher-test avrel-local-stack \
  avrel-window-bench avrel-pages-bench avrel-demo-world avrel_fonts_folder

source scripts/local-stack.sh
start_local_stack
./build/bench/avrel-window-bench "${IDLE_SECONDS:-60}" -- ./build/tests/avrel-launcher-test
# The install page in the README's demo world, where Steam holds BONELAB.
./build/tests/avrel-demo-world "$world" >/dev/null
echo "On the install page:"
./build/bench/avrel-window-bench "${IDLE_SECONDS:-60}" --click 690,34 -- ./build/tests/avrel-launcher-test
./build/bench/avrel-pages-bench
