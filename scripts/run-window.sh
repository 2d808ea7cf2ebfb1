#!/usr/bin/env bash
# Starts the window from the build folder; the working folder LAVORO lives beside it.
# On a display without a window manager (a virtual screen such as Xvfb) it starts openbox
# first, so that the window and its dialogs have title bars; a desktop's own window manager
# is left alone (openbox gives way at once when one is running).
set -euo pipefail
build=${1:-build}
exe="$build/bin/tobrel"
echo "La cartella di lavoro è: $(cd "$(dirname "$exe")" && pwd)/LAVORO"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  cat >&2 <<TXT
Nessuno schermo disponibile (DISPLAY e WAYLAND_DISPLAY non sono impostate): la finestra non
si può aprire qui.
  - Per aprirla in uno schermo virtuale:  xvfb-run -a $0 $build
  - Per usare le stesse operazioni dal terminale:  $build/bin/tobrel-cli --help
TXT
  exit 1
fi
if [ -n "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && command -v openbox >/dev/null; then
  openbox --sm-disable >/dev/null 2>&1 &
  wm=$!
  sleep 0.5
  if kill -0 "$wm" 2>/dev/null; then
    echo "Nessun gestore di finestre sullo schermo $DISPLAY: avviato openbox per i titoli delle finestre."
    trap 'kill "$wm" 2>/dev/null || true' EXIT
  fi
fi
"$exe"
