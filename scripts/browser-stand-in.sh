#!/usr/bin/env bash
# Stands in for the player's browser as "xdg-open" on PATH while the launcher runs against the local
# stack: a sign-in page of the stack is opened and its one button pressed; anything else is shown.
# Reaches the stack through the same variables as the test build (AVREL_TEST_ROUTES, _ROOTS).
set -euo pipefail
url=${1:-}
echo "browser: $url" >&2
case "$url" in
  https://*/start\?state=*) ;;
  *) exit 0 ;;
esac
host=${url#https://}
host=${host%%/*}
state=${url#*\?state=}
port=""
IFS=',' read -ra routes <<<"${AVREL_TEST_ROUTES:-}"
for route in "${routes[@]}"; do
  [ "${route%%=*}" = "$host" ] && port=${route#*=}
done
[ -n "$port" ] || { echo "browser: no local route for $host" >&2; exit 1; }
curl -fsS --cacert "$AVREL_TEST_ROOTS" --connect-to "$host::127.0.0.1:$port" \
  --data-urlencode "state=$state" "https://$host/approve" >/dev/null
echo "browser: pressed the sign-in button" >&2
