#!/usr/bin/env bash
# Installs what is missing, builds the normal and the sanitizer configuration
# (warnings are errors in both) and runs every test in each, then gives each
# fuzz target a short run. Exits non-zero on the first failure.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/setup.sh

jobs=$(nproc)
for preset in ci ci-asan; do
  echo "== $preset: configure and build"
  cmake --preset "$preset"
  cmake --build --preset "$preset" -j "$jobs"
  echo "== $preset: test"
  ctest --preset "$preset" -j "$jobs" --timeout 600
  if [ "$preset" = ci ]; then
    # Each test binary once more on its own, its tests in a shuffled order: a test that leans
    # on another's leftovers fails here. The order is fixed (ARCROLL_SHUFFLE_SEED picks another)
    # so a run can be repeated exactly.
    seed=${ARCROLL_SHUFFLE_SEED:-1}
    echo "== $preset: every test binary alone, shuffled (seed $seed)"
    find "build/$preset/tests/bin" -name 'test_*' -type f -perm -u+x -print0 | sort -z |
      xargs -0 -P "$jobs" -I{} sh -c '"$1" --gtest_shuffle --gtest_random_seed="$2" --gtest_brief=1 >"$1.shuffled.log" 2>&1 ||
        { echo "FAILED (seed $2): $1"; tail -n 40 "$1.shuffled.log"; exit 255; }' _ {} "$seed"
  fi
done

if [ -x scripts/fuzz_smoke.sh ]; then
  echo "== fuzz smoke run"
  ./scripts/fuzz_smoke.sh
fi
echo "== all tests passed"
