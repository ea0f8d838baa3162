#!/usr/bin/env bash
# Builds the package and starts it (kv6c, or kv6d with "demo") in the working folder ./work,
# which is filled from data/ on first use. Files already there are never overwritten. Other
# arguments go to kv6c: "scripts/run.sh print B:HOUSE B:OVERVIEW --output -" prints a report
# without the screens (only the command's own output reaches standard output).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/setup.sh" >&2
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKV6_TESTS=OFF >/dev/null
cmake --build "$root/build" -j"$(nproc)" >/dev/null
work="${KV6_WORK:-$root/work}"
mkdir -p "$work"
(cd "$root/data" && find . -type f -print0) | while IFS= read -r -d '' f; do
  target="$work/${f#./}"
  mkdir -p "$(dirname "$target")"
  [ -e "$target" ] || cp "$root/data/$f" "$target"
done
cd "$work"
if [ "${1:-}" = "demo" ]; then exec "$root/build/kv6d"; else exec "$root/build/kv6c" "$@"; fi
