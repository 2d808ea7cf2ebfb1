#!/usr/bin/env bash
# Takes the pictures of the README and the guide on a virtual X display, with a small
# window manager so that title bars show, by driving the window as a user would:
#
#   scripts/screenshot.sh [BUILD_DIR] [DOCS_DIR]     (defaults: build, docs)
#
#   DOCS_DIR/window.png                    the window, with its title bar
#   DOCS_DIR/guida/domanda-attenzione.png  the ATTENZIONE! question before a key list build
#   DOCS_DIR/guida/scegli-file.png         the file dialog "Scegli il file da CIFRARE"
#
# The window runs from a temporary folder that holds a complete LAVORO with a folder code, a
# long archive text and a help file, so that no start-up message covers it; dates and times
# are shown as an Italian desktop shows them. The question is answered No and the file dialog
# cancelled, so nothing in that folder changes. Needs xvfb, xauth, openbox, xdotool, xwd
# (x11-apps), xwininfo (x11-utils) and netpbm: ./scripts/setup-debian.sh installs them.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
docs=${2:-docs}

# The part that runs on the virtual display.
if [ -n "${TOBREL_SCREENSHOT_APP:-}" ]; then
  app=$TOBREL_SCREENSHOT_APP
  snap() {  # window id, PNG file: the window with the frame the window manager drew round it
    local id=$1 parent
    while parent=$(xwininfo -children -id "$id" 2>/dev/null | sed -n 's/^ *Parent window id: \(0x[0-9a-f]*\).*/\1/p') &&
      [ -n "$parent" ] && ! xwininfo -id "$parent" 2>/dev/null | grep -q '(the root window)'; do
      id=$parent
    done
    xwd -silent -id "$id" | xwdtopnm 2>/dev/null | pnmtopng >"$2"
    echo "$2"
  }
  openbox --sm-disable >/dev/null 2>&1 &
  wm=$!
  "$app/tobrel" &
  program=$!
  trap 'kill "$program" "$wm" 2>/dev/null || true' EXIT
  window=$(xdotool search --sync --onlyvisible --name '^TOBREL singolo$' | head -1)
  sleep 2  # a few clock ticks, and the window manager's frame drawn
  snap "$window" "$docs/window.png"

  # CIFRATORE.txt in the frame "Costruzione delle CHIAVI".
  xdotool mousemove --window "$window" 60 314 click 1
  question=$(xdotool search --sync --onlyvisible --name '^ATTENZIONE!$' | head -1)
  sleep 1
  snap "$question" "$docs/guida/domanda-attenzione.png"
  xdotool windowactivate --sync "$question" key Return  # No is the default: nothing changes
  sleep 1

  # "Decifrazione per i valori HASH" opens the file dialog at once.
  xdotool mousemove --window "$window" 100 240 click 1
  dialog=$(xdotool search --sync --onlyvisible --name '^Scegli il file da CIFRARE$' | head -1)
  sleep 1
  snap "$dialog" "$docs/guida/scegli-file.png"
  xdotool windowactivate --sync "$dialog" key Escape
  sleep 1
  exit 0
fi

cmake --build "$build" --target tobrel tobrel-cli >/dev/null

app=$(mktemp -d)
trap 'rm -rf "$app"' EXIT
cp "$build/bin/tobrel" "$app/"
if [ -f "$build/bin/qtbase_it.qm" ]; then
  cp "$build/bin/qtbase_it.qm" "$app/"
fi
"$build/bin/tobrel-cli" --cartella "$app" verifica >/dev/null || true
printf 'ROSSI-2024,Cognome: Rossi\r\nCognome: Rossi\r\nNome: Anna\r\nCreato il: 1/3/2024\r\n' \
  >"$app/LAVORO/INFO.txt"
for _ in $(seq 40); do
  printf 'nel mezzo del cammin di nostra vita mi ritrovai per una selva oscura\r\n'
done >"$app/LAVORO/ARCHIVIO/ArchCifra.txt"
: >"$app/Guida TOBREL.chm"

mkdir -p "$docs/guida"
docs=$(cd "$docs" && pwd)
LANG=it_IT.UTF-8 LC_ALL='' TOBREL_SCREENSHOT_APP=$app timeout 120 \
  xvfb-run -a -s "-screen 0 800x600x24 -dpi 96" "$0" "$build" "$docs"
