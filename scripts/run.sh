#!/usr/bin/env bash
# Starts the local stack (the fake backend, its sign-in host, Discord's picture host and mod.io,
# all on loopback), prepares a demo world in a temporary folder (a fake Steam with BONELAB, and the
# stack's sample mod.io subscriptions installed by the launcher's own installer), runs the check
# role of the launcher's test build against both and shows the report, then opens the launcher's
# window there. Without a display the window is drawn once under Xvfb and saved as a screenshot
# (build/window.png). The shipped launcher cannot be pointed at the stack: only the test build maps
# the compiled-in host names to the stack's ports and trusts its CA.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target avrel-launcher avrel-launcher-test avrel-local-stack \
  avrel-demo-world avrel-window-shot avrel_fonts_folder

source scripts/local-stack.sh
start_local_stack
cat "$world/stack.log"

echo
./build/tests/avrel-demo-world "$world"

echo
echo "Running: avrel-launcher-test --verify --modules"
status=0
./build/tests/avrel-launcher-test --verify --modules || status=$?
echo "avrel-launcher-test --verify --modules ended with exit code $status; kiln-check.txt:"
cat "$LOCALAPPDATA/AvrelRP/kiln-check.txt"
echo
echo
echo "The package cache (the private modules, named by their SHA-256):"
ls -l "$LOCALAPPDATA/AvrelRP/packages" 2>/dev/null || echo "(empty)"

# The window, signed in by the check above (its session is stored in the demo world).
if [ -n "${DISPLAY:-}" ]; then
  echo "Running: avrel-launcher-test (the window; close it to end)"
  ./build/tests/avrel-launcher-test || true
else
  shot="$PWD/build/window.png"
  echo "No display: drawing the window once under Xvfb"
  ./build/tests/avrel-window-shot "$shot" ./build/tests/avrel-launcher-test
  echo "Screenshot of the window: $shot"
fi
