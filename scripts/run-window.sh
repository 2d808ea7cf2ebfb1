#!/usr/bin/env bash
# Starts the window from the build folder; the working folder LAVORO lives beside it.
set -euo pipefail
build=${1:-build}
exe="$build/bin/tobrel"
echo "La cartella di lavoro è: $(cd "$(dirname "$exe")" && pwd)/LAVORO"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  cat >&2 <<TXT
Nessuno schermo disponibile (DISPLAY e WAYLAND_DISPLAY non sono impostate): la finestra non
si può aprire qui.
  - Per aprirla in uno schermo virtuale:  xvfb-run -a $exe
  - Per usare le stesse operazioni dal terminale:  $build/bin/tobrel-cli --help
TXT
  exit 1
fi
exec "$exe"
