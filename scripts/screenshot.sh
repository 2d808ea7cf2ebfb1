#!/usr/bin/env bash
# Takes a screenshot of the window under a virtual X display and saves it as a PNG.
#
#   scripts/screenshot.sh [BUILD_DIR] [OUTPUT_PNG]     (defaults: build, docs/window.png)
#
# The window runs from a temporary folder that holds a complete LAVORO with a folder code
# and a help file, so that no message box covers it; dates and times are shown as an Italian
# desktop shows them. Needs xvfb and xauth.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
output=${2:-docs/window.png}

cmake --build "$build" --target tobrel tobrel-cli >/dev/null

app=$(mktemp -d)
trap 'rm -rf "$app"' EXIT
cp "$build/bin/tobrel" "$app/"
"$build/bin/tobrel-cli" --cartella "$app" verifica >/dev/null || true
printf 'ROSSI-2024,Cognome: Rossi\r\nCognome: Rossi\r\nNome: Anna\r\nCreato il: 1/3/2024\r\n' \
  >"$app/LAVORO/INFO.txt"
: >"$app/Guida TOBREL.chm"

mkdir -p "$(dirname "$output")"
output=$(cd "$(dirname "$output")" && pwd)/$(basename "$output")
LANG=it_IT.UTF-8 LC_ALL= timeout 60 xvfb-run -a -s "-screen 0 400x480x24 -dpi 96" "$app/tobrel" --istantanea "$output"
echo "$output"
