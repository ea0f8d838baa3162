#!/usr/bin/env bash
# Builds the package and starts it (kv6c, or kv6d with "demo") in the working folder ./work,
# which is filled from data/ on first use. Files already there are never overwritten. Other
# arguments go to kv6c: "scripts/run.sh print B:HOUSE B:OVERVIEW --output -" prints a report
# without the screens (only the command's own output reaches standard output).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/setup.sh" >&2
build="$root/build"
# Everything the script says goes to stderr, so that `run.sh print ... --output -` gives only
# the report on stdout. The first build takes a while: say so, and let the build tool show its
# progress (one line that updates on a terminal). A build folder with nothing left to do starts
# at once, silently.
if [ ! -f "$build/build.ninja" ]; then
  echo "kv6: setting up the build folder $build ..." >&2
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKV6_TESTS=OFF >&2
fi
# Up to date: both programs built and no source file newer than the last build run here.
stamp="$build/.built-by-run"
up_to_date() {
  [ -x "$build/kv6c" ] && [ -x "$build/kv6d" ] && [ -f "$stamp" ] || return 1
  [ -z "$(find "$root" \( -path "$root/build*" -o -path "$root/work" -o -path "$root/.git" \) -prune \
         -o -type f -newer "$stamp" -print -quit)" ]
}
if ! up_to_date; then
  echo "kv6: building the package (the first build takes a minute or two) ..." >&2
  NINJA_STATUS="kv6: building [%f/%t] " cmake --build "$build" -j"$(nproc)" >&2
  touch "$stamp"
  echo "kv6: build done." >&2
fi
work="${KV6_WORK:-$root/work}"
mkdir -p "$work"
(cd "$root/data" && find . -type f -print0) | while IFS= read -r -d '' f; do
  target="$work/${f#./}"
  mkdir -p "$(dirname "$target")"
  [ -e "$target" ] || cp "$root/data/$f" "$target"
done
cd "$work"
if [ "${1:-}" = "demo" ]; then exec "$build/kv6d"; else exec "$build/kv6c" "$@"; fi
