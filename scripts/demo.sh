#!/usr/bin/env bash
# Sets up, builds and runs the demo.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --build build -j "$(nproc)"

# The slideshow: KELVOR packs the sample pictures (painted at build time from
# assets/samples/) through their list file into one program, which then runs.
# The folder is kept from run to run: screenshots saved there stay.
demo=build/demo
mkdir -p "$demo"
cp build/samples/*.GIF build/samples/DEMO.LST "$demo"/
(cd "$demo" && ../packer/KELVOR @DEMO.LST SLIDES /cycle=1)

# part COMMAND...: runs one part of the demo; a window closed (status 130,
# a break) ends that part only, and the demo goes on to the next.
part() {
  local status=0
  "$@" || status=$?
  if ((status == 130)); then echo "(ended by a break or a closed window)"; return 0; fi
  return "$status"
}

# Where the machine shows itself, as the stand-in PC decides it.
display=${DOSPC_DISPLAY:-}
if [ -z "$display" ]; then
  if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then display=window
  elif [ -t 1 ]; then display=terminal
  else display=headless
  fi
fi
if [ "$display" = headless ]; then
  # No one to press keys: a key script steps through the show and a
  # snapshot is saved before each key.
  shots=$demo/snapshots
  rm -f "$shots"/[0-9][0-9][0-9].png
  mkdir -p "$shots"
  DOSPC_DISPLAY=headless DOSPC_KEYS=1s:space,1s:space,1s:space,1s:space,1s:space,1s:esc DOSPC_SNAPSHOTS="$shots" \
    "$demo"/SLIDES.EXE
  echo "The slideshow ran headless; its screens are in $shots/"
  # Then a music show: its song recorded, its fade-in and pulses photographed.
  show_shots=$demo/cycleshow
  rm -f "$show_shots"/[0-9][0-9][0-9].png
  mkdir -p "$show_shots"
  DOSPC_DISPLAY=headless DOSPC_KEYS=0.7s:shot,1s:shot,3s:shot,6s:esc DOSPC_SNAPSHOTS="$show_shots" \
    DOSPC_SOUND="$demo/cycleshow.wav" build/shows/cycleshow
  echo "cycleshow ran headless; its song is in $demo/cycleshow.wav, its screens in $show_shots/"
else
  echo "The slideshow: any key shows the next picture, Esc ends it."
  (cd "$demo" && part env DOSPC_DISPLAY="$display" ./SLIDES.EXE)
  echo "Now cycleshow, with its song: any key ends it."
  part env DOSPC_DISPLAY="$display" build/shows/cycleshow
fi
