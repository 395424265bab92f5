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
done

if [ -x scripts/fuzz_smoke.sh ]; then
  echo "== fuzz smoke run"
  ./scripts/fuzz_smoke.sh
fi
echo "== all tests passed"
