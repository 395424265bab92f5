#!/usr/bin/env bash
# The engine never includes the game, and the game sees no platform library:
# that is what keeps the phone port a platform swap.
set -u
root=${1:-.}
status=0
if grep -rnE '#include\s*[<"]game/' "$root/engine"; then
  echo "engine/ includes a game header"; status=1
fi
if grep -rnE '#include\s*[<"](SDL|GL/|epoxy|curl|sqlite3|openssl|mpg123|sndfile|ft2build|hb|fribidi|fontconfig|zlib)' "$root/game"; then
  echo "game/ includes a platform library header"; status=1
fi
exit $status
