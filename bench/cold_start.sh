#!/bin/sh
# Cold start of the headless program to the first frame of its first screen (the
# loading screen), over RUNS fresh data folders. The program logs the figure itself
# ("first screen drawn on frame F, N ms after launch"); this prints the median and
# the worst, and fails when the median is over the 400 ms goal.
#   bench/cold_start.sh BUILD_DIR [RUNS]
set -eu
build=${1:?usage: cold_start.sh BUILD_DIR [RUNS]}
runs=${2:-10}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
i=0
while [ "$i" -lt "$runs" ]; do
    i=$((i + 1))
    "$build/arcroll" --headless --frames 20000 --data-dir "$work/data$i" 2>&1 |
        sed -n 's/.*first screen drawn on frame [0-9]*, \([0-9]*\) ms after launch.*/\1/p' >>"$work/ms"
done
count=$(wc -l <"$work/ms")
[ "$count" -eq "$runs" ] || { echo "cold start: only $count of $runs runs drew a first screen" >&2; exit 1; }
median=$(sort -n "$work/ms" | sed -n "$(((runs + 1) / 2))p")
worst=$(sort -n "$work/ms" | tail -n 1)
echo "cold start to the first screen: median ${median} ms, worst ${worst} ms over ${runs} runs (goal: 400 ms)"
[ "$median" -le 400 ]
