#!/usr/bin/env bash
# kv6c baseline and kv6c variance of a 250-task project, each as a whole process from start to
# exit, beside kv6c print of the same project for comparison. The figures are medians.
#
#   bash bench/baseline_variance.sh [RUNS]     (RUNS of each command, default 21, after a warm-up)
#
# Builds kv6c and the network generator in build-bench/ (Release; or $KV6_BENCH_BUILD), makes
# the 250-task project B:BIG in a temporary folder (see print_network.cpp), takes a baseline of
# it and then times: taking the baseline again (the same name, replaced: read, schedule, write
# through the journaled unit), the variance as text, CSV and JSON into a file, and the print.
set -euo pipefail
runs=${1:-21}
source "$(dirname "$0")/common.sh"
bench_build

bench_network

date=1987-03-02
kv6c() { "$build/kv6c" --status-date "$date" "$@"; }
baseline_run() { kv6c baseline B:BIG --name BENCH >/dev/null 2>&1; }
variance_text() { kv6c variance B:BIG --output variance.txt; }
variance_csv() { kv6c variance B:BIG --format csv --output variance.csv; }
variance_json() { kv6c variance B:BIG --format json --output variance.json; }
print_run() { kv6c print B:BIG B:BIGCSV --output big.csv; }

kv6c baseline B:BIG --name BENCH >/dev/null
for f in baseline_run variance_text variance_csv variance_json print_run; do
  "$f"  # warm-up
  times=()
  for ((i = 0; i < runs; i++)); do times+=("$(time_us "$f")"); done
  printf '%-14s median %s ms of %d runs\n' "$f" "$(printf '%s\n' "${times[@]}" | median)" "$runs"
done
echo "tasks in the baseline: $(grep -c '' variance.csv) CSV lines (a heading, 250 tasks, the project)"
