# What the benchmark scripts share; sourced by them, not run.
#   bench_build            builds kv6c and the network generator in $build (Release; the folder
#                          is build-bench/ or $KV6_BENCH_BUILD)
#   bench_network [BASE]   makes a temporary folder (under BASE, else the system's) holding the
#                          250-task network B:BIG (see print_network.cpp), removed at exit, and
#                          makes it the current folder ($work)
#   time_us COMMAND ...    microseconds one call takes, start to exit, its output dropped
#                          (bash's own clock, so no process is started to read it)
#   median                 the median of the numbers on standard input (microseconds), in ms
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${KV6_BENCH_BUILD:-$root/build-bench}

bench_build() {
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKV6_BENCH=ON -DKV6_TESTS=OFF >/dev/null
  cmake --build "$build" -j6 --target kv6c bench_print_network >/dev/null
}

bench_network() {
  work=$(mktemp -d "${1:-${TMPDIR:-/tmp}}/kv6-bench.XXXXXX")
  trap 'rm -rf "$work"' EXIT
  "$build/bench_print_network" "$work"
  cd "$work"
}

time_us() {
  local start=${EPOCHREALTIME/[.,]/}
  "$@" >/dev/null 2>&1
  local end=${EPOCHREALTIME/[.,]/}
  echo $((end - start))
}

median() { sort -n | awk '{a[NR]=$1} END {m=(NR%2)?a[(NR+1)/2]:(a[NR/2]+a[NR/2+1])/2; printf "%.3f", m/1000}'; }
