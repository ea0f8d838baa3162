#!/usr/bin/env bash
# Renders a project's charts to PNG for a look. The HTML page is rendered with headless
# chromium (Debian package chromium) when it is installed; otherwise, or with --svg, the Gantt
# chart alone is rendered from its SVG with rsvg-convert (Debian package librsvg2-bin).
#
# usage: scripts/render-chart.sh [--svg] [--status-date DATE] [--height PIXELS] PROJECT OUT.png
#
# Run it in the folder that holds the package's files (drive A:), as kv6c itself is run. The
# kv6c used is $KV6C, else build-dev/kv6c or build/kv6c of this source tree, else the one on
# PATH. Example, the sample project on a copy of the shipped files:
#   tmp=$(mktemp -d) && cp -r data/. "$tmp" && (cd "$tmp" &&
#     "$OLDPWD/scripts/render-chart.sh" --status-date 1986-12-15 B:HOUSE "$OLDPWD/house.png")
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
kv6c="${KV6C:-}"
if [ -z "$kv6c" ]; then
  for candidate in "$here/build-dev/kv6c" "$here/build/kv6c"; do
    if [ -x "$candidate" ]; then kv6c="$candidate"; break; fi
  done
fi
kv6c="${kv6c:-kv6c}"

svg_only=0
height=2600
status=()
while [ $# -gt 2 ]; do
  case "$1" in
    --svg) svg_only=1; shift ;;
    --status-date) status=(--status-date "$2"); shift 2 ;;
    --height) height="$2"; shift 2 ;;
    *) echo "render-chart.sh: unknown option '$1'" >&2; exit 2 ;;
  esac
done
if [ $# -ne 2 ]; then
  echo "usage: render-chart.sh [--svg] [--status-date DATE] [--height PIXELS] PROJECT OUT.png" >&2
  exit 2
fi
project="$1"
out="$2"
case "$out" in /*) ;; *) out="$PWD/$out" ;; esac

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

if [ "$svg_only" -eq 0 ] && command -v chromium >/dev/null 2>&1; then
  "$kv6c" export "$project" --format html "${status[@]}" --output "$work/chart.html"
  # A window as wide as the widest chart; the page's height is given (--height).
  chromium --headless --no-sandbox --disable-gpu --hide-scrollbars \
    --user-data-dir="$work/profile" --window-size="1700,$height" \
    --screenshot="$out" "file://$work/chart.html" >/dev/null 2>&1
else
  "$kv6c" export "$project" --format svg "${status[@]}" --output "$work/chart.svg"
  rsvg-convert --background-color=white -o "$out" "$work/chart.svg"
fi
echo "$out"
