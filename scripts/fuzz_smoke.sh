#!/usr/bin/env bash
# Fuzz smoke run: builds every libFuzzer target (fuzz/*_fuzz.cpp -> fuzz_*) with
# clang in build/fuzz and runs each one for a short time. Fails when a target
# does not build (clang warnings count as errors), finds a crash, a leak or a broken check, or when there is no
# target at all. Seeds come from fuzz/corpus/<name>/ and a dictionary from
# fuzz/<name>.dict when they exist; findings land in build/fuzz/artifacts/.
#
#   FUZZ_SECONDS   run time per target (default 20)
#   FUZZ_BUILD_DIR build folder (default <repo>/build/fuzz)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${FUZZ_BUILD_DIR:-$root/build/fuzz}
seconds=${FUZZ_SECONDS:-20}

cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DARCROLL_FUZZ=ON -DARCROLL_TESTS=OFF -DARCROLL_BENCH=OFF -DARCROLL_SANITIZE=OFF -DARCROLL_WERROR=ON
cmake --build "$build" --target fuzz_all

bin="$build/fuzz/bin"
artifacts="$build/artifacts"
mkdir -p "$artifacts"
mapfile -t targets < <(find "$bin" -maxdepth 1 -type f -name 'fuzz_*' -perm -u+x | sort)
if [ ${#targets[@]} -eq 0 ]; then
  echo "fuzz_smoke: no fuzz_* target was built in $bin" >&2
  exit 1
fi

failed=()
for exe in "${targets[@]}"; do
  name=$(basename "$exe")
  name=${name#fuzz_}
  corpus=$(mktemp -d)
  args=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=4096
        -artifact_prefix="$artifacts/${name}-" -print_final_stats=1)
  if [ -f "$root/fuzz/$name.dict" ]; then
    args+=(-dict="$root/fuzz/$name.dict")
  fi
  dirs=("$corpus")
  if [ -d "$root/fuzz/corpus/$name" ]; then
    dirs+=("$root/fuzz/corpus/$name")
  fi
  log="$build/fuzz_$name.log"
  echo "fuzz_smoke: running fuzz_$name for ${seconds}s"
  if "$exe" "${args[@]}" "${dirs[@]}" >"$log" 2>&1; then
    grep -E '^stat::number_of_executed_units' "$log" | sed "s/^/fuzz_smoke: fuzz_$name /" || true
  else
    echo "fuzz_smoke: fuzz_$name FAILED; the end of $log:" >&2
    tail -n 40 "$log" >&2
    failed+=("$name")
  fi
  rm -rf "$corpus"
done

if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzz_smoke: failing targets: ${failed[*]} (inputs in $artifacts)" >&2
  exit 1
fi
echo "fuzz_smoke: all ${#targets[@]} targets ran clean"
