#!/usr/bin/env bash
# Checks the window frontend on a virtual X display (Xvfb, no window
# manager), the way a person would look at it:
#   - a program that never changes the video mode opens no window;
#   - the program's window opens at its first mode change, titled with the
#     program and the mode;
#   - a screenshot of the display shows the picture at 4:3, in the colours
#     of the headless snapshot of the same screen, letterboxed when the
#     window is resized;
#   - a key sent with xdotool reaches the program; Ctrl+F5 saves a 4:3 PNG;
#   - closing the window (WM_DELETE_WINDOW, as a window manager sends it)
#     ends the program with 130 after its break handler restored text mode;
#   - on this 1920x1080 desktop a 1280x1024 mode opens a window at least
#     1280 wide (one screen pixel per picture pixel, not scaled down);
#   - Alt+Enter lays the window over the whole display and back, with no
#     window manager.
# Usage: scripts/check_window.sh [PROGRAM [ARGS...]]
# Without a program it runs build/tests/frontends/frontend_picture, which
# draws bars of known colours in mode 13h and reports its keys and breaks.
# Other programs get the same checks, less those on the test program's output.
# KELVOR_BUILD names another build folder than build/.
set -uo pipefail
cd "$(dirname "$0")/.."
build=${KELVOR_BUILD:-build}
KELVOR_EXTRA_PACKAGES="xvfb xdotool imagemagick" scripts/setup.sh >/dev/null || exit 1
cmake --build "$build" -j2 --target frontend_picture x11_close_window dospc >/dev/null || exit 1

default_program=0
if (($# == 0)); then
  set -- "$PWD/$build/tests/frontends/frontend_picture"
  default_program=1
fi
program=("$(realpath "$1")" "${@:2}")
name=$(basename "${program[0]}")
work=$(mktemp -d)
failures=0
xvfb_pid=""
program_pid=""
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

check() {  # check DESCRIPTION CONDITION...
  local what=$1; shift
  if "$@"; then echo "ok:   $what"; else echo "FAIL: $what"; failures=$((failures + 1)); fi
}

# The headless snapshot of the same screen, half a second in.
mkdir "$work/ref"
(cd "$work" && DOSPC_DISPLAY=headless DOSPC_KEYS=500ms:shot DOSPC_SNAPSHOTS="$work/ref" "${program[@]}" >/dev/null 2>&1)
[ -f "$work/ref/001.png" ] || { echo "FAIL: no headless snapshot of $name"; exit 1; }

# A display of our own.
display=""
for n in $(seq 90 120); do
  [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || { display=":$n"; break; }
done
Xvfb "$display" -screen 0 1920x1080x24 -br -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
export DISPLAY=$display
for _ in $(seq 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done

# 1. No mode change, no window.
DOSPC_DISPLAY=window DOSPC_SOUND=off DOSPC_KEYS=1500ms:esc "$build/pc/dospc" </dev/null >/dev/null 2>&1 &
dospc_pid=$!
sleep 1
check "a program that keeps the text mode opens no window" test -z "$(xdotool search --name dospc 2>/dev/null)"
wait "$dospc_pid"
check "... and still gets its keys (exit 0)" test $? -eq 0

# 2. The window opens at the first mode change.
(cd "$work" && exec env DOSPC_DISPLAY=window DOSPC_SOUND=off "${program[@]}" </dev/null >"$work/out" 2>"$work/err") &
program_pid=$!
wid=$(timeout 10 xdotool search --sync --name "^$name - " 2>/dev/null | head -1)
check "the window opens" test -n "$wid"
[ -n "$wid" ] || exit 1
sleep 1
title=$(xdotool getwindowname "$wid")
echo "      title: $title"
ref_mode=$(identify -format '%wx%h' "$work/ref/001.png")
check "the title names the program and the mode ($ref_mode)" grep -q "^$name - $ref_mode" <<<"$title"

# The picture inside the window: its 4:3 area, compared with the snapshot.
window_picture() {  # window_picture OUT.png: the window's 4:3 picture area
  local geometry w h x y
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  w=$WIDTH; h=$HEIGHT; x=$X; y=$Y
  import -window root "$work/root.png"
  convert "$work/root.png" -crop "${w}x${h}+${x}+${y}" +repage "$work/window.png"
  if ((w * 3 > h * 4)); then pw=$((h * 4 / 3)); ph=$h; else pw=$w; ph=$((w * 3 / 4)); fi
  convert "$work/window.png" -crop "${pw}x${ph}+$(((w - pw) / 2))+$(((h - ph) / 2))" +repage "$1"
  window_w=$w; window_h=$h
}
same_colours() {  # same_colours PICTURE.png: matches the snapshot scaled to it
  # Scaling by a fraction blends neighbouring rows at their edges, so the
  # measure is the mean difference from the snapshot enlarged pixel by
  # pixel: under 1.5% of full scale (wrong colours give ten times that).
  local size mae
  size=$(identify -format '%wx%h' "$1")
  convert "$work/ref/001.png" -filter point -resize "${size}!" "$work/ref_scaled.png"
  mae=$(compare -metric MAE "$work/ref_scaled.png" "$1" null: 2>&1 | sed 's/.*(\(.*\))/\1/')
  echo "      $size picture: mean difference from the snapshot $(awk -v m="$mae" 'BEGIN { printf "%.2f%%", m * 100 }')"
  awk -v m="$mae" 'BEGIN { exit !(m < 0.015) }'
}
framed_43() {  # framed_43 PICTURE.png: the picture's own edges make a 4:3 box
  local box
  box=$(convert "$1" -bordercolor black -border 1 -trim -format '%w %h' info:)
  echo "      the picture spans ${box/ /x} in the window"
  set -- $box
  local off=$(( $1 * 3 - $2 * 4 ))
  (( off >= -3 && off <= 3 ))   # 4:3 to the nearest pixel
}
window_picture "$work/shown.png"
echo "      window ${window_w}x${window_h}"
check "the window is 4:3" test $((window_w * 3)) -eq $((window_h * 4))
check "the picture has the snapshot's colours" same_colours "$work/shown.png"
((default_program)) && check "the picture itself is 4:3 (its white frame)" framed_43 "$work/window.png"

# Resized to a wide window: the picture stays 4:3, centred between bars.
xdotool windowsize --sync "$wid" 1000 500; sleep 0.5
window_picture "$work/wide.png"
check "a wide window letterboxes the picture at 4:3" same_colours "$work/wide.png"
((default_program)) && check "... which is 666x500 in 1000x500" framed_43 "$work/window.png"
xdotool windowsize --sync "$wid" 640 480; sleep 0.5

# Ctrl+F5: a screenshot in the program's folder.
xdotool windowfocus --sync "$wid"
xdotool key ctrl+F5; sleep 1
shot=$(ls "$work"/"$name"-*.png 2>/dev/null | head -1)
check "Ctrl+F5 saves a screenshot" test -n "$shot"
if [ -n "$shot" ]; then
  shot_size=$(identify -format '%w %h' "$shot"); set -- $shot_size
  check "... at 4:3 ($1x$2)" test $(($1 * 3)) -eq $(($2 * 4))
  check "... in the snapshot's colours" same_colours "$shot"
  check "... and its name on standard error" grep -q "$(basename "$shot")" "$work/err"
fi

# A key reaches the program.
xdotool windowfocus --sync "$wid"
xdotool key space; sleep 1
window_picture "$work/after_key.png"
if ((default_program)); then :; else
  compare -metric AE "$work/shown.png" "$work/after_key.png" null: >/dev/null 2>&1
  check "the screen changed after a key" test $? -ne 0
fi

# Closing the window is a break: the program ends with 130.
"$build/tests/frontends/x11_close_window" "$wid"
timeout 10 tail --pid="$program_pid" -f /dev/null
wait "$program_pid"; status=$?
program_pid=""
check "closing the window ends the program with 130 (got $status)" test "$status" -eq 130
check "... and the window is gone" test -z "$(xdotool search --name "^$name - " 2>/dev/null)"
if ((default_program)); then
  check "the key sent with xdotool reached the program (key 20)" grep -qx "key 20" "$work/out"
  check "the break handler restored text mode" grep -qx "break: text mode 03h" "$work/out"
fi
echo "--- standard output"; cat "$work/out"; echo "--- standard error"; cat "$work/err"

# A 1280x1024 mode on the 1920x1080 desktop: not scaled down; then Alt+Enter
# covers the display and gives the window back.
picture_program=$PWD/$build/tests/frontends/frontend_picture
(cd "$work" && exec env DOSPC_DISPLAY=window DOSPC_SOUND=off DOSPC_ADAPTER=vesa:2048 \
  "$picture_program" 107 </dev/null >/dev/null 2>&1) &
program_pid=$!
big=$(timeout 10 xdotool search --sync --name "^frontend_picture - 1280x1024" 2>/dev/null | head -1)
check "a 1280x1024 mode opens a window" test -n "$big"
if [ -n "$big" ]; then
  sleep 0.5
  eval "$(xdotool getwindowgeometry --shell "$big")"
  echo "      window ${WIDTH}x${HEIGHT}"
  check "... at least 1280 wide on a 1920x1080 desktop" test "$WIDTH" -ge 1280
  before="${WIDTH}x${HEIGHT}"
  xdotool windowfocus --sync "$big"; xdotool key alt+Return; sleep 1
  eval "$(xdotool getwindowgeometry --shell "$big")"
  check "Alt+Enter covers the display (got ${WIDTH}x${HEIGHT}+$X+$Y)" test "${WIDTH}x${HEIGHT}+$X+$Y" = "1920x1080+0+0"
  xdotool key alt+Return; sleep 1
  eval "$(xdotool getwindowgeometry --shell "$big")"
  check "... and Alt+Enter again gives the window back (got ${WIDTH}x${HEIGHT})" test "${WIDTH}x${HEIGHT}" = "$before"
  xdotool key space
fi
timeout 10 tail --pid="$program_pid" -f /dev/null
program_pid=""

((failures == 0)) && echo "window checks passed" || echo "$failures window checks failed"
exit $((failures > 0))
