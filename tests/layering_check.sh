#!/usr/bin/env bash
# The engine never includes the game, and the game sees no platform library:
# that is what keeps the phone port a platform swap.
set -u
root=${1:-.}
status=0
# --- The folders of game/ and who may include whom --------------------------
# Each game folder may include only the folders listed after it; the table
# itself must stay free of cycles. A folder not in the table, an include
# outside its row, or a row that closes a cycle fails. game/README.md draws
# the same graph.
declare -A game_allowed=(
  [core]=""
  [chart]=""
  [music]="core chart resources data"
  [analytics]="core"
  [resources]="core"
  [data]="core analytics resources"
  [gameplay]="core data resources"
  [audio]="core data resources gameplay"
  [ads]="core data analytics audio"
  [ui]="core data analytics gameplay audio ads music"
  [startup]="core data analytics resources gameplay audio ads ui music"
)
# Includes that still point up, each to be broken by a seam its owner installs;
# listed by file so that no other file may add the same edge.
game_pending=()
for dir in "$root"/game/*/; do
  from=$(basename "$dir")
  if [[ -z ${game_allowed[$from]+set} ]]; then
    echo "game/$from/ is not in the folder table of tests/layering_check.sh"; status=1; continue
  fi
  while IFS= read -r hit; do
    [[ ${hit#*:*:} =~ include[[:space:]]*[\<\"]game/([^/]+)/ ]] || continue
    to=${BASH_REMATCH[1]}
    file=${hit%%:*}
    file=${file#"$root"/}
    [[ " ${game_pending[*]/%/|} " == *" $file game/$to|"* ]] && continue
    if [[ $to != "$from" && " ${game_allowed[$from]} " != *" $to "* ]]; then
      echo "${hit#"$root"/}"
      echo "  game/$from/ may not include game/$to/ (allowed: ${game_allowed[$from]:-nothing})"; status=1
    fi
  done < <(grep -rnE '^\s*#\s*include\s*[<"]game/' "$dir")
done
# Depth-first walk over the table: a folder met again on its own path closes a cycle.
declare -A game_state=()
game_path=()
game_cycle=""
game_visit() {
  local node=$1 next i
  game_state[$node]=open
  game_path+=("$node")
  for next in ${game_allowed[$node]}; do
    [[ -n $game_cycle ]] && break
    if [[ ${game_state[$next]:-} == open ]]; then
      for ((i = 0; i < ${#game_path[@]}; i++)); do
        [[ ${game_path[i]} == "$next" ]] && break
      done
      game_cycle="${game_path[*]:i} $next"
    elif [[ -z ${game_state[$next]:-} ]]; then
      game_visit "$next"
    fi
  done
  unset 'game_path[-1]'
  game_state[$node]=done
}
for from in "${!game_allowed[@]}"; do
  [[ -z ${game_state[$from]:-} && -z $game_cycle ]] && game_visit "$from"
done
if [[ -n $game_cycle ]]; then
  echo "the folder table of game/ has a cycle: ${game_cycle// / -> }"; status=1
fi
# --- end of the game/ folder table -------------------------------------------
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
