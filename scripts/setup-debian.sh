#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need, when missing.
# Works as root and, through sudo, as an ordinary user. Installs nothing when all are there.
set -euo pipefail

packages=(
  build-essential cmake make pkg-config          # compiler and build
  qt6-base-dev                                   # window, dialogs, timer, GUI tests
  qt6-translations-l10n                          # Italian texts of Qt's buttons and dialogs
  libsodium-dev                                  # keystream and hashing
  libgtest-dev libgmock-dev                      # tests
  libbenchmark-dev                               # benchmarks
  libcli11-dev                                   # tobrel-cli arguments
  xvfb xauth                                     # the window without a desktop
  openbox                                        # title bars on the virtual screen
  xdotool x11-apps x11-utils netpbm              # make screenshot: drives it, saves the screen
  fp-utils                                       # compiles the help file
  fonts-dejavu-core fonts-dejavu-extra           # fonts for the window (condensed face)
  clang-format                                   # formatting check
  openssl python3                                # make bench: the comparison and its report
  clang libclang-rt-14-dev                       # make fuzz: clang and libFuzzer
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installo i pacchetti mancanti: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  echo "Servono i permessi di root per installare: ${missing[*]}" >&2
  echo "Installali a mano (apt-get install ${missing[*]}) o usa sudo." >&2
  exit 1
fi
"${as_root[@]}" apt-get update
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
