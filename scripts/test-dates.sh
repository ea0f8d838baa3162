#!/usr/bin/env bash
# Runs the built test suite again with the machine's clock moved and in far time zones, so no
# test can pass only on the day or in the zone it was written in:
#   2027-02-28 12:00 (TZ unset), 2028-02-29 23:30 (Pacific/Kiritimati, UTC+14),
#   2029-07-15 21:30 (TZ unset), 2030-12-31 23:59 (Pacific/Pago_Pago, UTC-11), and the real
#   date in Pacific/Kiritimati.
# The clock starts at each date and runs on, so the last two runs pass midnight and a year's
# end while they run. Needs the build of scripts/test.sh (build-test) and faketime.
#
#   bash scripts/test-dates.sh [build-folder]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-test}
command -v faketime >/dev/null || { echo "test-dates: faketime is not installed" >&2; exit 1; }
# The sanitizer runtime must come first among the libraries; faketime's preload comes before it.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0
runs=(
  "2027-02-28 12:00:00|"
  "2028-02-29 23:30:00|Pacific/Kiritimati"
  "2029-07-15 21:30:00|"
  "2030-12-31 23:59:00|Pacific/Pago_Pago"
  "|Pacific/Kiritimati"
)
n=0
for run in "${runs[@]}"; do
  n=$((n + 1))
  date=${run%%|*}
  zone=${run#*|}
  log=$build/test-dates-$n.log
  env_args=()
  if [ -n "$zone" ]; then env_args+=(TZ="$zone"); else env_args+=(-u TZ); fi
  clock=()
  [ -n "$date" ] && clock=(faketime "$date")
  if (cd "$build" && env "${env_args[@]}" "${clock[@]}" ctest -j"$(nproc)" --timeout 600 \
        --output-on-failure) >"$log" 2>&1; then
    echo "tests at ${date:-the real date}, TZ=${zone:-unset}: $(grep -E 'tests passed' "$log")"
  else
    tail -n 80 "$log"
    echo "tests at ${date:-the real date}, TZ=${zone:-unset}: FAILED (full log: $log)" >&2
    exit 1
  fi
done
echo "== tests pass at every date and in every zone"
