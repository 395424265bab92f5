#!/bin/sh
# Every shipped song played by the autoplay, headless, at several frame rates:
# each song's result line must be the same at all of them, since the rules of a
# run follow the music clock and never the frame rate.
#   same_run_every_fps.sh ARCROLL CATALOGUE DATA_ROOT [SONGS] [HANG_SECONDS]
# SONGS, when given, plays only the first that many shipped songs (the sanitizer
# build runs several times slower, so it plays the shorter first songs only).
# HANG_SECONDS (120 unless given) is how long one run may take before it counts
# as hung; the sanitizer build on a loaded machine needs several times more.
# The guide song is played as a first launch plays it (no --play); the others by
# --play. Runs go two or more at a time, as many as there are cores; a run that
# has not ended after 120 s (a run takes a few seconds) fails.
set -u
arcroll=$1
catalogue=$2
root=$3
limit=${4:-0}
hang=${5:-120}
rates="20 30 60 120 240"
rm -rf "$root"
mkdir -p "$root" || exit 1

songs=$(grep '"serverOnly": false' "$catalogue" | sed 's/.*"id": *\([0-9]*\).*/\1/')
[ -n "$songs" ] || { echo "no shipped songs in $catalogue"; exit 1; }
[ "$limit" -gt 0 ] && songs=$(echo "$songs" | head -n "$limit")

jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -ge 2 ] || jobs=2
[ "$jobs" -le 6 ] || jobs=6

for song in $songs; do
    for fps in $rates; do
        echo "$song $fps"
    done
done | xargs -P "$jobs" -n 2 sh -c '
    song=$1; fps=$2; dir="'"$root"'/${song}_$fps"
    play="--play $song"
    [ "$song" = 1001 ] && play=""
    timeout "'"$hang"'" "'"$arcroll"'" --headless $play --autoplay --exit-after-run --fps "$fps" --data-dir "$dir" \
        >"$dir.out" 2>"$dir.err"
    echo $? >"$dir.status"
' sh

status=0
for song in $songs; do
    first=""
    for fps in $rates; do
        base="$root/${song}_$fps"
        line=$(cat "$base.out" 2>/dev/null)
        code=$(cat "$base.status" 2>/dev/null)
        echo "song $song at $fps fps: $line (exit $code)"
        if [ "$code" != 0 ] || [ -z "$line" ]; then
            echo "  no result line; its log ends with:"
            tail -n 3 "$base/arcroll.log" 2>/dev/null | sed 's/^/    /'
            status=1
        elif [ -z "$first" ]; then
            first=$line
        elif [ "$line" != "$first" ]; then
            echo "  differs from $first"
            status=1
        fi
    done
done
[ $status = 0 ] && echo "every song gives the same result at $rates fps"
exit $status
