#!/usr/bin/env bash
# kv6c print of a 250-task project into a file, as a whole process, against TaskJuggler (tj3)
# scheduling the same network and writing a CSV task report. The two run in turn, A B A B ...,
# each timed from start to exit; the figures are the medians and the ratio of the medians.
#
#   bash bench/print_vs_tj3.sh [RUNS]      (RUNS of each side, default 11, after one warm-up)
#
# Builds kv6c and the network generator in build-bench/ (Release; or $KV6_BENCH_BUILD), makes
# the network in a temporary folder (the package's files and big.tjp, see print_network.cpp)
# and prints one line per side and the ratio. Without tj3 on the PATH only kv6c is timed.
set -euo pipefail
runs=${1:-11}
source "$(dirname "$0")/common.sh"
bench_build

bench_network
mkdir -p tj3-out

kv6c_run() { "$build/kv6c" --status-date 1987-03-02 print B:BIG B:BIGCSV --output big.csv; }
tj3_run() { tj3 --silent --no-color --output-dir tj3-out big.tjp >/dev/null; }

have_tj3=1
command -v tj3 >/dev/null 2>&1 || have_tj3=0

kv6c_run
[ "$have_tj3" = 1 ] && tj3_run
kv6c_times=()
tj3_times=()
for ((i = 0; i < runs; i++)); do
  kv6c_times+=("$(time_us kv6c_run)")
  [ "$have_tj3" = 1 ] && tj3_times+=("$(time_us tj3_run)")
done

lines=$(wc -l <big.csv)
kv6c_ms=$(printf '%s\n' "${kv6c_times[@]}" | median)
echo "kv6c print (250 tasks, $lines lines of CSV): median ${kv6c_ms} ms of $runs runs"
if [ "$have_tj3" = 0 ]; then
  echo "tj3: not installed, skipped (apt-get install tj3)"
  exit 0
fi
tj3_ms=$(printf '%s\n' "${tj3_times[@]}" | median)
echo "tj3 (same network, CSV task report): median ${tj3_ms} ms of $runs runs"
awk -v a="$kv6c_ms" -v b="$tj3_ms" 'BEGIN { printf "ratio tj3 / kv6c print: %.0f\n", b / a }'
