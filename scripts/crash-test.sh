#!/usr/bin/env bash
# The kill-at-every-step harness, full form: every save of several files (the project save, the
# rename, copy and delete of a project's pair, alone and with its baseline file, and the undo of
# a save that fails past its commit point) is run by a real process that is killed with SIGKILL
# just before each of its steps in turn (KV6_CRASH_AT_STEP); the package is then started again
# in that folder, whose files must be the old set or the new set with nothing left behind. The
# full form also kills every recovery at each of its steps. The test suite runs the short form
# (CrashSteps.*, CrashStepsWithBaselines.*).
#   bash scripts/crash-test.sh [BUILD_FOLDER]     (default build-dev)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build-dev}"
bash scripts/setup.sh test
[ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKV6_TESTS=ON >/dev/null
cmake --build "$build" -j6 --target test_faults kv6_save_step
KV6_CRASH_FULL=1 "$build/test_faults" --gtest_filter='CrashSteps.*:CrashStepsWithBaselines.*:SaveTrace.*'
