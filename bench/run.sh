#!/usr/bin/env bash
# The package benchmarks, run by hand (never by CI). Each compares the launcher with a peer tool
# side by side, with hyperfine, on this machine:
#
#   fetch   fetch_pack of a 1 GiB package over loopback TLS, against curl fetching the same file
#           from the same server (the fetch also digests the finished file before naming it)
#   verify  install_packs over an installed pack of 1 GiB in 300 files, which finds nothing to do,
#           against `openssl dgst -sha256` of the same files
#
# and prints both ratios (the peer's time over ours: above 1 means faster than the peer) and the
# peak memory of one fetch. Needs about 3 GiB in the temporary folder.
#
#   bash bench/run.sh [RUNS]     RUNS timed runs of each command, 5 by default
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j 8 --target avrel-bench >/dev/null
bench="$PWD/build/bench/avrel-bench"
host=$(sed -n 's/^set(AVREL_CONTENT_HOST "\([^"]*\)".*/\1/p' cmake/hosts.cmake)

dir=$(mktemp -d)
server=""
cleanup() {
  if [ -n "$server" ]; then
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
  fi
  rm -rf "$dir"
}
trap cleanup EXIT

export LOCALAPPDATA="$dir/Users/player/AppData/Local"
export SystemRoot="$dir/Windows" WINDIR="$dir/Windows"
mkdir -p "$LOCALAPPDATA" "$SystemRoot"
echo "Making a 1 GiB package and an installed pack of 1 GiB in 300 files in $dir ..."
"$bench" setup "$dir"
read -r bytes sha <"$dir/package.txt"

"$bench" serve "$dir/package.bin" "$dir/server" &
server=$!
for _ in $(seq 100); do
  [ -s "$dir/server/port" ] && break
  sleep 0.1
done
port=$(cat "$dir/server/port")
export AVREL_TEST_ROUTES="$host=$port" AVREL_TEST_ROOTS="$dir/server/ca.pem"
url="https://$host/release-03/bench.bin"

echo
echo "== fetch: fetch_pack against curl, $bytes bytes over loopback TLS"
hyperfine --style basic --warmup 1 --runs "$runs" --export-csv "$dir/fetch.csv" \
  --prepare "rm -rf '$LOCALAPPDATA/AvrelRP/packages' '$dir/curl.bin'" \
  -n fetch_pack "'$bench' fetch $bytes $sha" \
  -n curl "curl -sS --fail --cacert '$dir/server/ca.pem' --connect-to '$host:443:127.0.0.1:$port' -o '$dir/curl.bin' '$url'"
rm -rf "$LOCALAPPDATA/AvrelRP/packages"
peak_kib=$(/usr/bin/time -f %M "$bench" fetch "$bytes" "$sha" 2>&1 >/dev/null | tail -n 1)

echo
echo "== verify: install_packs (a repair that finds nothing) against openssl dgst -sha256"
mapfile -t files <"$dir/files.txt"
quoted=$(printf "'%s' " "${files[@]}")  # the pack's folder holds blanks ("Stress Level Zero")
hyperfine --style basic --warmup 2 --runs "$runs" --export-csv "$dir/verify.csv" \
  -n install_packs "'$bench' verify '$dir'" \
  -n openssl "openssl dgst -sha256 $quoted >/dev/null"

# The mean of a command from hyperfine's CSV (command,mean,...).
mean() { awk -F, -v name="$2" '$1 == name { print $2 }' "$1"; }
echo
echo "== results"
awk -v ours="$(mean "$dir/fetch.csv" fetch_pack)" -v peer="$(mean "$dir/fetch.csv" curl)" \
  -v ours_v="$(mean "$dir/verify.csv" install_packs)" -v peer_v="$(mean "$dir/verify.csv" openssl)" \
  -v peak="$peak_kib" 'BEGIN {
    printf "fetch:  fetch_pack %.3f s, curl %.3f s: %.2f of curl'\''s speed (goal: at least 1)\n",
      ours, peer, peer / ours
    printf "verify: install_packs %.3f s, openssl %.3f s: %.2f of openssl'\''s speed (goal: at least 0.9)\n",
      ours_v, peer_v, peer_v / ours_v
    printf "peak memory of one fetch: %.1f MiB\n", peak / 1024
  }'
