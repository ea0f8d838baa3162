#!/usr/bin/env bash
# Installs what this package needs to build and test, quietly and only when it is missing.
set -euo pipefail
need=()
have() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }
packages=(
  cmake ninja-build g++ libncurses-dev libgtest-dev libbenchmark-dev tmux clang libclang-rt-14-dev
  faketime tzdata strace
  libpugixml-dev nlohmann-json3-dev librsvg2-bin tj3
  planner xsltproc libxml2-utils
)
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
