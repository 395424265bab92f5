#!/usr/bin/env bash
# The folder table of layering_check.sh refuses what it should, naming the file
# and the include: an upward include, a folder the table lacks, a table with a cycle.
set -u
check=${1:?the path of layering_check.sh}
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
status=0
expect() {  # expect <what> <wanted exit code> <text the output must hold> [script]
  local out rc
  out=$(bash "${4:-$check}" "$tree" 2>&1)
  rc=$?
  if [[ $rc -ne $2 || $out != *"$3"* ]]; then
    echo "FAIL: $1 (exit $rc, wanted $2 with \"$3\")"; echo "$out"; status=1
  fi
}
mkdir -p "$tree"/engine "$tree"/game/{core,data,resources}
echo '#include "game/core/Consts.h"' >"$tree/game/resources/ResNames.cpp"
echo '#include "game/resources/ResourceManager.h"' >"$tree/game/data/Tables.cpp"
expect "downward includes pass" 0 ""
echo '#include "game/data/CommonUtil.h"' >>"$tree/game/resources/ResNames.cpp"
expect "an upward include fails" 1 'game/resources/ResNames.cpp:2:#include "game/data/CommonUtil.h"'
expect "and says what the folder may include" 1 "game/resources/ may not include game/data/ (allowed: core)"
sed -i 2d "$tree/game/resources/ResNames.cpp"
mkdir -p "$tree/game/extras"
expect "a folder the table lacks fails" 1 "game/extras/ is not in the folder table"
rmdir "$tree/game/extras"
sed 's/^  \[core\]=""/  [core]="startup"/' "$check" >"$tree/cyclic.sh"
expect "a table with a cycle fails" 1 "has a cycle: " "$tree/cyclic.sh"
exit $status
