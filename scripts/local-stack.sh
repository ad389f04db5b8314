# Sourced by scripts/run.sh and bench/window.sh (bash): a world in a fresh temporary folder with
# the local stack serving it, the window's fonts, and the browser stand-in as "xdg-open".
#
#   source scripts/local-stack.sh; start_local_stack
#
# Sets `world` and exports LOCALAPPDATA, SystemRoot, WINDIR, PATH and the variables of the
# stack's "stack.env". The stack is stopped and the world removed when the shell exits.

world=""
stack_pid=""
stop_local_stack() {
  if [ -n "$stack_pid" ]; then
    kill "$stack_pid" 2>/dev/null || true
    wait "$stack_pid" 2>/dev/null || true
  fi
  [ -n "$world" ] && rm -rf "$world"
}

start_local_stack() {
  world=$(mktemp -d)
  trap stop_local_stack EXIT
  ./build/tests/avrel-local-stack "$world/stack" >"$world/stack.log" 2>&1 &
  stack_pid=$!
  for _ in $(seq 300); do
    [ -f "$world/stack/stack.env" ] && break
    if ! kill -0 "$stack_pid" 2>/dev/null; then
      cat "$world/stack.log" >&2
      echo "local-stack.sh: the local stack stopped before it listened" >&2
      exit 1
    fi
    sleep 0.1
  done
  if [ ! -f "$world/stack/stack.env" ]; then
    echo "local-stack.sh: the local stack did not start within 30 s" >&2
    exit 1
  fi
  # shellcheck source=/dev/null
  source "$world/stack/stack.env"

  export LOCALAPPDATA="$world/Users/player/AppData/Local"
  export SystemRoot="$world/Windows" WINDIR="$world/Windows"
  mkdir -p "$LOCALAPPDATA" "$SystemRoot" "$world/bin"
  # The window’s fonts, as Windows keeps them: DejaVu and Open Sans under the Segoe names, and
  # our icon font.
  cp -r build/assets/generated/fonts "$WINDIR/Fonts"
  cp scripts/browser-stand-in.sh "$world/bin/xdg-open"
  chmod +x "$world/bin/xdg-open"
  export PATH="$world/bin:$PATH"
}
