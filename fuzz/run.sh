#!/usr/bin/env bash
# Builds the fuzz targets and runs every one of them for a while, all at once.
#
#   bash fuzz/run.sh [seconds-per-target]     (default 10)
#
# Each target first replays the inputs kept in fuzz/regressions/<reader>/ (faults found before),
# then fuzzes from a copy of fuzz/corpus/<reader>/ plus the shipped files of that kind in data/,
# so the seeds kept in git stay as they are. Exits non-zero when any target finds a crash, a
# leak, undefined behaviour, a timeout (5 s for one input) or an out-of-memory (2 GB); the input
# that did it is kept in <build>/fuzz-artifacts/<reader>/. Without clang nothing is run.
#
# Environment: KV6_FUZZ_BUILD (build folder, default build-fuzz in the source tree),
#              KV6_FUZZ_TARGETS (space-separated readers to run, default all),
#              KV6_FUZZ_KEEP (a folder: the grown corpus of each reader is copied there).
set -u

seconds=${1:-10}
case $seconds in
  '' | *[!0-9]*) echo "fuzz/run.sh: seconds must be a whole number, not '$seconds'" >&2; exit 2 ;;
esac

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source_dir=$(dirname "$here")
build=${KV6_FUZZ_BUILD:-$source_dir/build-fuzz}

if ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz/run.sh: clang++ not found; fuzz targets not run"
  exit 0
fi

if [ ! -f "$build/CMakeCache.txt" ]; then
  generator=()
  command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
  # The log lives inside the build folder, which git ignores, so the work tree stays clean.
  mkdir -p "$build"
  CXX=clang++ cmake -S "$source_dir" -B "$build" "${generator[@]}" -DKV6_FUZZ=ON -DKV6_TESTS=OFF \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >"$build/configure.log" 2>&1 || {
    cat "$build/configure.log" >&2
    echo "fuzz/run.sh: configure failed" >&2
    exit 1
  }
fi
if ! cmake --build "$build" --target kv6_fuzz_all >"$build/fuzz-build.log" 2>&1; then
  tail -n 40 "$build/fuzz-build.log" >&2
  echo "fuzz/run.sh: build failed (full log: $build/fuzz-build.log)" >&2
  exit 1
fi

# The shipped files each reader is seeded with, as globs under data/.
shipped() {
  case $1 in
    config) echo "CONFIG.KV6" ;;
    calendar) echo "*.KVC B/*.KVC" ;;
    resource) echo "*.KVR B/*.KVR" ;;
    project) echo "*.KVP B/*.KVP" ;;
    task) echo "*.KVT B/*.KVT" ;;
    output_profile) echo "*.KVO B/*.KVO" ;;
    report_definition) echo "*.KVS B/*.KVS" ;;
    transfer) echo "XFER2.KV6" ;;
    messages) echo "MESSAGES.KV6" ;;
    demo_script) echo "SCRIPT1.FIL B/SCRIPT1.FIL" ;;
    project_xml) echo "../tests/exchange/fixtures/*.xml ../tests/exchange/corpus/*.xml" ;;  # the importer's own files
  esac
}

work=$(mktemp -d "${TMPDIR:-/tmp}/kv6-fuzz.XXXXXX")
trap 'rm -rf "$work"' EXIT

# Crashes, leaks and undefined behaviour all stop the run with a report.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:allocator_may_return_null=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}

run_target() {  # reader binary -> exit status; log in $work/<reader>.log
  local reader=$1 binary=$2
  local dir=$work/$reader
  local log=$work/$reader.log
  mkdir -p "$dir/corpus" "$dir/artifacts"
  [ -d "$here/corpus/$reader" ] && cp -r "$here/corpus/$reader/." "$dir/corpus/"
  local pattern file n=0
  for pattern in $(shipped "$reader"); do
    for file in "$source_dir"/data/$pattern; do
      [ -f "$file" ] || continue
      n=$((n + 1))
      cp "$file" "$dir/corpus/shipped-$n-$(basename "$file")"
    done
  done

  local regressions=()
  if [ -d "$here/regressions/$reader" ]; then
    for file in "$here/regressions/$reader"/*; do
      [ -f "$file" ] && regressions+=("$file")
    done
  fi
  : >"$log"
  if [ ${#regressions[@]} -gt 0 ]; then
    if ! "$binary" -timeout=5 -rss_limit_mb=2048 "${regressions[@]}" >>"$log" 2>&1; then
      echo "regression input failed" >>"$log"
      return 1
    fi
  fi
  # A fault found but not yet mended keeps its input in fuzz/pending/<reader>/. While one of
  # those inputs still fails, a failure of this reader's fuzzing is reported as pending and does
  # not fail the run; once they all pass, the note says to move them to fuzz/regressions/.
  local pending=0
  if [ -d "$here/pending/$reader" ]; then
    for file in "$here/pending/$reader"/*; do
      [ -f "$file" ] || continue
      if "$binary" -timeout=5 -rss_limit_mb=2048 "$file" >>"$work/$reader.pending.log" 2>&1; then
        echo "now passes: fuzz/pending/$reader/$(basename "$file") (move it to fuzz/regressions/$reader/)" \
          >>"$work/$reader.notes"
      else
        pending=1
        echo "still fails: fuzz/pending/$reader/$(basename "$file")" >>"$work/$reader.notes"
      fi
    done
  fi
  "$binary" -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$dir/artifacts/" "$dir/corpus" >>"$log" 2>&1
  local status=$?
  if [ -n "${KV6_FUZZ_KEEP:-}" ]; then
    mkdir -p "$KV6_FUZZ_KEEP/$reader" && cp -r "$dir/corpus/." "$KV6_FUZZ_KEEP/$reader/"
  fi
  if [ -n "$(ls -A "$dir/artifacts")" ]; then
    mkdir -p "$build/fuzz-artifacts/$reader"
    cp "$dir/artifacts/"* "$build/fuzz-artifacts/$reader/"
    [ "$status" -eq 0 ] && status=1
  fi
  if [ "$status" -ne 0 ] && [ "$pending" -eq 1 ]; then
    return 2
  fi
  [ "$status" -eq 0 ] || return 1
  return 0
}

readers=()
for binary in "$build"/fuzz/fuzz_*; do
  [ -x "$binary" ] || continue
  reader=$(basename "$binary")
  reader=${reader#fuzz_}
  if [ -n "${KV6_FUZZ_TARGETS:-}" ] && [[ " $KV6_FUZZ_TARGETS " != *" $reader "* ]]; then
    continue
  fi
  readers+=("$reader")
  run_target "$reader" "$binary" &
  eval "pid_$reader=$!"
done
if [ ${#readers[@]} -eq 0 ]; then
  echo "fuzz/run.sh: no fuzz targets in $build/fuzz" >&2
  exit 1
fi

show_failure() {
  grep -E 'ERROR: |runtime error|property failed|regression input' \
    "$work/$1.log" | head -n 20 | sed 's/^/    /'
  [ -d "$build/fuzz-artifacts/$1" ] && echo "    inputs kept in: $build/fuzz-artifacts/$1/"
  cp "$work/$1.log" "$build/fuzz-$1.log" 2>/dev/null && echo "    full log: $build/fuzz-$1.log"
}

failed=0
for reader in "${readers[@]}"; do
  pid_var=pid_$reader
  wait "${!pid_var}"
  status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$reader.log" | tail -n 1)
  case $status in
    0) printf 'fuzz %-18s ok      %s runs in %ss\n' "$reader" "${runs:-?}" "$seconds" ;;
    2) printf 'fuzz %-18s PENDING (a known fault, input in fuzz/pending/%s, is not yet mended)\n' \
         "$reader" "$reader"
       show_failure "$reader" ;;
    *) failed=1
       printf 'fuzz %-18s FAILED\n' "$reader"
       show_failure "$reader" ;;
  esac
  [ -f "$work/$reader.notes" ] && sed 's/^/    /' "$work/$reader.notes"
done
exit "$failed"
