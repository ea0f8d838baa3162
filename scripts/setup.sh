#!/usr/bin/env bash
# Installs what this package needs, quietly and only when it is missing (with apt-get).
#   bash scripts/setup.sh         what building and running the package needs: the compiler,
#                                 cmake, ninja, ncurses, pugixml and nlohmann-json
#   bash scripts/setup.sh test    that and what the tests, the fuzzers and the benchmarks need:
#                                 GoogleTest, the benchmark library, clang and its fuzzer
#                                 run-time, tmux, faketime, time zones, strace, rsvg-convert, tj3,
#                                 Planner's importer stylesheet, xsltproc and xmllint
set -euo pipefail
have() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }
packages=(cmake ninja-build g++ libncurses-dev libpugixml-dev nlohmann-json3-dev)
case "${1:-run}" in
  run) ;;
  test)
    packages+=(libgtest-dev libbenchmark-dev clang libclang-rt-14-dev tmux faketime tzdata strace
               librsvg2-bin tj3 planner xsltproc libxml2-utils)
    ;;
  *) echo "usage: setup.sh [run|test]" >&2; exit 2 ;;
esac
need=()
for pkg in "${packages[@]}"; do
  have "$pkg" || need+=("$pkg")
done
if [ ${#need[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  echo "installing: ${need[*]}"
  $SUDO apt-get update -qq >/dev/null
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${need[@]}" >/dev/null
fi
