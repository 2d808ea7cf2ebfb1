#!/usr/bin/env bash
# Messages cross between the two builds: Anna uses the Linux tobrel-cli, Bruno the Windows
# tobrel-cli.exe under Wine. Both build their key lists from the same archive texts and must
# get identical lists; a message each way is decrypted on the other side and compared byte
# for byte with the sender's verification copy; the names hold "è", "©" and "÷".
# Exits 77 (skipped) when the Windows build or Wine is not there.
#
#   windows_interop.sh LINUX_CLI WINDOWS_CLI ARCHIVE_TEXT
set -euo pipefail

linux_cli=$1
windows_cli=$2
archive=$3

if [ ! -x "$windows_cli" ] && [ ! -f "$windows_cli" ]; then
  echo "Salto: manca la build Windows $windows_cli (la crea make windows)."
  exit 77
fi
if ! command -v wine >/dev/null || ! command -v winepath >/dev/null; then
  echo "Salto: Wine non è installato (lo installa scripts/setup-windows.sh)."
  exit 77
fi
linux_cli=$(realpath "$linux_cli")
windows_cli=$(realpath "$windows_cli")
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
if [ -z "${WINEPREFIX:-}" ]; then
  # The prefix of the Windows build, beside its bin folder: made once, then reused.
  WINEPREFIX=$(cd "$(dirname "$windows_cli")/.." && pwd)/wine
  export WINEPREFIX
  mkdir -p "$WINEPREFIX"
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/tobrel-interop-XXXXXX")
trap 'rm -rf "$work"' EXIT
anna="$work/anna"
bruno="$work/bruno"
mkdir -p "$anna" "$bruno" "$work/scrivania"

fail() {
  echo "ERRORE: $*" >&2
  exit 1
}
windows_path() { winepath -w "$1" 2>/dev/null; }
linux() { "$linux_cli" --cartella "$anna" "$@"; }
# Paths under the work folder are given in Windows' own form ("Z:\tmp\..."); the folder is
# given as "/tmp/...", a path from the root of the current drive, which Wine maps to the
# same folder: tobrel-cli.exe must take both kinds of path as paths.
windows() {
  local command=() arg
  for arg in "$@"; do
    case $arg in
      "$work"/*) command+=("$(windows_path "$arg")") ;;
      *) command+=("$arg") ;;
    esac
  done
  (cd / && wine "$windows_cli" --cartella "$bruno" "${command[@]}")
}

# The same words, written the same way, from both builds.
linux_out=$(linux --no verifica || true)
windows_out=$(windows --no verifica || true)
[ -n "$linux_out" ] || fail "tobrel-cli non ha scritto nulla"
[ "$linux_out" = "$windows_out" ] ||
  fail "le due build scrivono testi diversi:"$'\n'"$linux_out"$'\n---\n'"$windows_out"

cp "$archive" "$anna/LAVORO/ARCHIVIO/ArchCifra.txt"
cp "$archive" "$bruno/LAVORO/ARCHIVIO/ArchDecifra.txt"
tac "$archive" >"$bruno/LAVORO/ARCHIVIO/ArchCifra.txt"
cp "$bruno/LAVORO/ARCHIVIO/ArchCifra.txt" "$anna/LAVORO/ARCHIVIO/ArchDecifra.txt"
for list in cifratore decifratore; do
  linux --si "$list" >/dev/null || fail "Linux: $list non riuscito"
  windows --si "$list" >/dev/null || fail "Windows: $list non riuscito"
done
cmp "$anna/LAVORO/CHIAVI/CIFRATORE.txt" "$bruno/LAVORO/CHIAVI/Decifratore.txt" ||
  fail "CIFRATORE.txt di Linux e Decifratore.txt di Windows sono diversi"
cmp "$bruno/LAVORO/CHIAVI/CIFRATORE.txt" "$anna/LAVORO/CHIAVI/Decifratore.txt" ||
  fail "CIFRATORE.txt di Windows e Decifratore.txt di Linux sono diversi"

# send FROM TO NAME TEXT: FROM encrypts NAME.txt, the message goes to TO, TO decrypts it and
# the result must equal FROM's verification copy of NAME.txt.
send() {
  local from=$1 to=$2 name=$3 text=$4
  local from_folder to_folder
  from_folder=$([ "$from" = linux ] && echo "$anna" || echo "$bruno")
  to_folder=$([ "$to" = linux ] && echo "$anna" || echo "$bruno")
  printf '%s' "$text" >"$work/scrivania/$name.txt"
  "$from" cifra "$work/scrivania/$name.txt" >/dev/null || fail "$from: cifra $name.txt"
  local message="$name©1cfr.txt"
  [ -f "$from_folder/LAVORO/MESSAGGI/$message" ] ||
    fail "$from: manca $message; in MESSAGGI: $(ls "$from_folder/LAVORO/MESSAGGI")"
  cp "$from_folder/LAVORO/MESSAGGI/$message" "$to_folder/LAVORO/MESSAGGI/"
  "$to" decifra "$to_folder/LAVORO/MESSAGGI/$message" >/dev/null || fail "$to: decifra $message"
  local decrypted="$to_folder/LAVORO/MESSAGGI/$name÷1.txt"
  [ -f "$decrypted" ] || fail "$to: manca $name÷1.txt; in MESSAGGI: $(ls "$to_folder/LAVORO/MESSAGGI")"
  "$from" hash "$work/scrivania/$name.txt" >/dev/null || fail "$from: hash $name.txt"
  cmp "$from_folder/LAVORO/MESSAGGI/${name}_VER.txt" "$decrypted" ||
    fail "$name: il testo decifrato da $to non è la copia di verifica di $from"
  cmp <(printf '%s\r\n' "$text") "$decrypted" ||
    fail "$name: il testo decifrato non è quello scritto"
  echo "$from → $to: $message decifrato in $name÷1.txt, identico byte per byte"
}

send linux windows "Caffè" $'Caro Bruno,\r\nun caff\xe8 \xa9 2026, 10 \xf7 2.\r\nAnna'
send windows linux "Però è così" $'Cara Anna,\r\nricevuto. Cos\xec \xe8.\r\nBruno'
