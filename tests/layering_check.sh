#!/usr/bin/env bash
# The engine never includes the game, and the game sees no platform library:
# that is what keeps the phone port a platform swap.
set -u
root=${1:-.}
status=0
if grep -rnE '#include\s*[<"]game/' "$root/engine"; then
  echo "engine/ includes a game header"; status=1
fi
if grep -rnE '#include\s*[<"](SDL|GL/|epoxy|curl|sqlite3|openssl|mpg123|sndfile|ft2build|hb|fribidi|fontconfig|zlib|kiss_fft|ebur128|opus)' "$root/game"; then
  echo "game/ includes a platform library header"; status=1
fi
# The program's folder holds the command line and the composition: windows, input,
# pictures and sound come from the engine, never from a platform library of its own.
if grep -rnE '#include\s*[<"](SDL|GL/|epoxy|EGL|KHR)' "$root/app"; then
  echo "app/ includes an SDL or OpenGL header"; status=1
fi
exit $status
