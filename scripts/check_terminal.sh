#!/usr/bin/env bash
# Checks the terminal frontend in tmux (a private tmux server of its own):
#   - the program draws its screen with half blocks in 24-bit colour on the
#     alternate screen, in the colours of the headless snapshot, at 4:3,
#     and draws it again to fit when the terminal changes size;
#   - a key sent with send-keys ends it with 0, its output shows on the
#     normal screen afterwards, and the terminal is back in its normal mode
#     (line input and echo on);
#   - Ctrl+C, and SIGTERM, end it the way a break does (130), terminal
#     restored; so does a crash (SIGSEGV, 139);
#   - with its output into a pipe nobody reads (`PROGRAM | true`), the
#     SIGPIPE at its end leaves the terminal normal;
#   - a stop (SIGTSTP) gives the normal screen back, a continue takes the
#     alternate screen again and keys still reach the program;
#   - a text screen (textshow's) is drawn as text that reads in the pane.
# The picture checks ask for half blocks (DOSPC_TERMINAL_GRAPHICS), the
# drawing every terminal with 24-bit colour shows.
# Usage: scripts/check_terminal.sh [PROGRAM [ARGS...]]
# Without a program it runs build/tests/frontends/frontend_picture (bars of
# known colours in mode 13h; any key but space ends it).  KELVOR_BUILD names
# another build folder than build/.
set -uo pipefail
cd "$(dirname "$0")/.."
build=${KELVOR_BUILD:-build}
KELVOR_EXTRA_PACKAGES="tmux imagemagick" scripts/setup.sh >/dev/null || exit 1
cmake --build "$build" -j2 --target frontend_picture textshow >/dev/null || exit 1

default_program=0
if (($# == 0)); then
  set -- "$PWD/$build/tests/frontends/frontend_picture"
  default_program=1
fi
program=("$(realpath "$1")" "${@:2}")
work=$(mktemp -d)
# Each run has a tmux server of its own: a server just killed may still be
# going away, and a new session on its socket would die with it.
sockets=()
socket=""
failures=0
cleanup() {
  for s in "${sockets[@]}"; do tmux -L "$s" kill-server 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT

check() {  # check DESCRIPTION CONDITION...
  local what=$1; shift
  if "$@"; then echo "ok:   $what"; else echo "FAIL: $what"; failures=$((failures + 1)); fi
}
t() { tmux -L "$socket" "$@"; }

# The headless snapshot, and the colours that cover at least 5% of it.
mkdir "$work/ref"
(cd "$work" && DOSPC_DISPLAY=headless DOSPC_KEYS=500ms:shot DOSPC_SNAPSHOTS="$work/ref" "${program[@]}" >/dev/null 2>&1)
[ -f "$work/ref/001.png" ] || { echo "FAIL: no headless snapshot"; exit 1; }
size=$(identify -format '%w*%h' "$work/ref/001.png")
main_colours=$(convert "$work/ref/001.png" -format %c histogram:info: |
  sed -n 's/^ *\([0-9]*\): *(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2;\3;\4/p' |
  while read -r count rgb; do ((count * 20 >= size)) && echo "$rgb"; done)

# start RUN [PIPE]: the program in a fresh 100x40 terminal on a server of its
# own (its output into PIPE when given); records its status and the
# terminal's settings when it has ended.  Returns once the program has taken
# the alternate screen (or has ended).
start() {
  [ -n "$socket" ] && t kill-server 2>/dev/null
  socket="kelvor-check-$$-$1"
  sockets+=("$socket")
  local command
  command="cd $(printf %q "$work") && DOSPC_DISPLAY=terminal DOSPC_TERMINAL_GRAPHICS=halfblocks DOSPC_SOUND=off"
  command+=" $(printf '%q ' "${program[@]}") ${2:-};"
  command+=" echo \$? > $1.status; stty -a > $1.stty; sleep 600"
  rm -f "$work/$1.status"
  t new-session -d -x 100 -y 40 "$command" || echo "FAIL: tmux would not start a session for $1"
  for _ in $(seq 100); do
    [ "$(t display -p '#{alternate_on}' 2>/dev/null)" = 1 ] || [ -s "$work/$1.status" ] && break
    sleep 0.1
  done
  sleep 0.5  # the first frame drawn after the switch
}
ended() {  # ended RUN: waits for the program's end
  for _ in $(seq 50); do [ -s "$work/$1.status" ] && return 0; sleep 0.1; done
  return 1
}
terminal_normal() {  # line input and echo on, the normal screen shown
  grep -qw icanon "$work/$1.stty" && grep -qw echo "$work/$1.stty" && grep -qw isig "$work/$1.stty" &&
    [ "$(t display -p '#{alternate_on}')" = 0 ]
}
half_blocks_in_a_row() { grep -o '▀' <<<"$1" | wc -l; }

# 1. Drawing.
start draw
for _ in $(seq 50); do t capture-pane -p | grep -q '▀' && break; sleep 0.1; done
t capture-pane -e -p > "$work/capture"
cells=$(grep -o '▀' "$work/capture" | wc -l)
widest=$(while IFS= read -r line; do half_blocks_in_a_row "$line"; done < "$work/capture" | sort -n | tail -1)
rows=$(grep -c '▀' "$work/capture")
echo "      $cells half-block cells, $widest across, $rows down"
check "the alternate screen is on while the picture is shown" test "$(t display -p '#{alternate_on}')" = 1
check "the picture is drawn in half blocks, 4:3 in 100x40 (100x37 cells)" test "$widest" -eq 100 -a "$rows" -eq 37
for rgb in $main_colours; do
  check "the snapshot's colour $rgb is in the cells" grep -q "[34]8;2;$rgb" "$work/capture"
done
t resize-window -x 60 -y 20; sleep 1
t capture-pane -e -p > "$work/capture_small"
widest=$(while IFS= read -r line; do half_blocks_in_a_row "$line"; done < "$work/capture_small" | sort -n | tail -1)
rows=$(grep -c '▀' "$work/capture_small")
check "resized to 60x20, the picture is drawn again at 53x20 (got ${widest}x$rows)" test "$widest" -eq 53 -a "$rows" -eq 20
t send-keys Escape
ended draw
check "a key sent with send-keys ends the program with 0" test "$(cat "$work/draw.status" 2>/dev/null)" = 0
check "the terminal is back in its normal mode" terminal_normal draw
t capture-pane -p > "$work/after"
((default_program)) && check "what the program printed meanwhile shows afterwards (key 1B)" grep -qx "key 1B" "$work/after"

# 2. Ctrl+C is a break.
start ctrl_c
t send-keys C-c
ended ctrl_c
check "Ctrl+C ends the program with 130" test "$(cat "$work/ctrl_c.status" 2>/dev/null)" = 130
check "... terminal restored" terminal_normal ctrl_c
t capture-pane -p > "$work/after"
((default_program)) && check "... after its break handler restored text mode" grep -qx "break: text mode 03h" "$work/after"

program_pid() {  # the program's process, the pane shell's first child
  local shell pid=""
  for _ in $(seq 50); do
    shell=$(t list-panes -F '#{pane_pid}' 2>/dev/null | head -1)
    [ -n "$shell" ] && pid=$(pgrep -P "$shell" | head -1)
    [ -n "$pid" ] && break
    sleep 0.1
  done
  echo "$pid"
}

# 3. SIGTERM is a break too; a crash still restores the terminal.
for run in sigterm:TERM:130 crash:SEGV:139; do
  IFS=: read -r name signal expected <<<"$run"
  start "$name"
  pid=$(program_pid)
  [ -n "$pid" ] && kill -s "$signal" "$pid"
  ended "$name"
  check "SIG$signal ends the program with $expected" test "$(cat "$work/$name.status" 2>/dev/null)" = "$expected"
  check "... terminal restored" terminal_normal "$name"
done

# 4. Output into a closed pipe: SIGPIPE when the program writes it out.
start sigpipe "| true"
t send-keys x
ended sigpipe
check "after SIGPIPE the terminal is back in its normal mode" terminal_normal sigpipe

# 5. Stop and continue.
start stop
pid=$(program_pid)
[ -n "$pid" ] && kill -s TSTP "$pid"
sleep 0.5
check "a stopped program gives the normal screen back" test "$(t display -p '#{alternate_on}')" = 0
[ -n "$pid" ] && kill -s CONT "$pid"
sleep 1
check "continued, it takes the alternate screen again" test "$(t display -p '#{alternate_on}')" = 1
t send-keys x
ended stop
check "... and keys reach it (status 0)" test "$(cat "$work/stop.status" 2>/dev/null)" = 0
check "... terminal restored" terminal_normal stop

# 6. A text screen reads as text.
program=("$PWD/$build/shows/textshow")
start text
t capture-pane -p > "$work/text"
check "textshow's screen reads as text (\"press any key\")" grep -q "press any key" "$work/text"
t send-keys Escape

((failures == 0)) && echo "terminal checks passed" || echo "$failures terminal checks failed"
exit $((failures > 0))
