#!/usr/bin/env bash
# Installs what is missing, builds the release configuration and starts the
# game; any arguments are passed to the game (see README for the options).
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
exec ./build/release/arcroll "$@"
