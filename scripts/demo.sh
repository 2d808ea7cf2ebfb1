#!/usr/bin/env bash
# Two correspondents, Anna and Bruno, set up their working folders in a temporary folder,
# build their key lists from shared archive texts, send a message each way through
# tobrel-cli, decrypt them, and compare each verification copy with the decrypted letter by
# SHA-256. Exits non-zero at the first mismatch.
set -euo pipefail

build=${1:-build}
cli="$(cd "$build/bin" && pwd)/tobrel-cli"
work=$(mktemp -d "${TMPDIR:-/tmp}/tobrel-demo-XXXXXX")
trap 'rm -rf "$work"' EXIT
anna="$work/anna"
bruno="$work/bruno"
mkdir -p "$anna" "$bruno" "$work/scrivania"

step() { printf '\n== %s\n' "$*"; }
fail() { printf '\nERRORE: %s\n' "$*" >&2; exit 1; }
run() {  # run WHO ARGS...: tobrel-cli on WHO's folder, its output indented
  local who=$1
  shift
  "$cli" --cartella "$who" "$@" | sed 's/^/    /'
  return "${PIPESTATUS[0]}"
}

# A long text made of Italian words, the same on every machine for the same seed.
archive_text() {
  local seed=$1 words=(amore casa libro notte giorno strada mare vento fuoco terra
    cielo pane vino luce ombra porta finestra tempo parola silenzio montagna fiume)
  local out="" i
  for ((i = 0; i < 900; i++)); do
    seed=$(((seed * 1103515245 + 12345) % 2147483648))
    out+="${words[seed % ${#words[@]}]} "
    ((i % 12 == 11)) && out+=$'\r\n'
  done
  printf '%s' "$out"
}

step "Anna e Bruno avviano il programma: nasce la cartella LAVORO"
run "$anna" verifica || true
run "$bruno" verifica || true
printf 'ANNA-01\r\nCognome: Rossi\r\nNome: Anna\r\nCreato il: oggi\r\n' >"$anna/LAVORO/INFO.txt"
printf 'BRUNO-02\r\nCognome: Bianchi\r\nNome: Bruno\r\nCreato il: oggi\r\n' >"$bruno/LAVORO/INFO.txt"

step "Testi d'archivio condivisi: da Anna a Bruno e da Bruno ad Anna"
archive_text 11 >"$anna/LAVORO/ARCHIVIO/ArchCifra.txt"
cp "$anna/LAVORO/ARCHIVIO/ArchCifra.txt" "$bruno/LAVORO/ARCHIVIO/ArchDecifra.txt"
archive_text 29 >"$bruno/LAVORO/ARCHIVIO/ArchCifra.txt"
cp "$bruno/LAVORO/ARCHIVIO/ArchCifra.txt" "$anna/LAVORO/ARCHIVIO/ArchDecifra.txt"
echo "    $(wc -c <"$anna/LAVORO/ARCHIVIO/ArchCifra.txt") e $(wc -c <"$bruno/LAVORO/ARCHIVIO/ArchCifra.txt") caratteri"

step "Costruzione delle quattro liste di chiavi"
for who in "$anna" "$bruno"; do
  run "$who" --si cifratore
  run "$who" --si decifratore
done
cmp -s "$anna/LAVORO/CHIAVI/CIFRATORE.txt" "$bruno/LAVORO/CHIAVI/Decifratore.txt" ||
  fail "il CIFRATORE.txt di Anna e il Decifratore.txt di Bruno sono diversi"
cmp -s "$bruno/LAVORO/CHIAVI/CIFRATORE.txt" "$anna/LAVORO/CHIAVI/Decifratore.txt" ||
  fail "il CIFRATORE.txt di Bruno e il Decifratore.txt di Anna sono diversi"
echo "    le liste appaiate sono identiche byte per byte"

# send FROM TO NAME TEXT: FROM encrypts NAME.txt, the message reaches TO, TO decrypts it,
# FROM makes the verification copy and the two hashes are compared.
send() {
  local from=$1 to=$2 name=$3 text=$4
  printf '%s' "$text" >"$work/scrivania/$name.txt"
  step "Cifratura di $name.txt"
  run "$from" cifra "$work/scrivania/$name.txt"
  local message
  message=$(cd "$from/LAVORO/MESSAGGI" && ls -t -- "$name"©*cfr.txt | head -n 1)
  cp "$from/LAVORO/MESSAGGI/$message" "$to/LAVORO/MESSAGGI/"
  step "Decifrazione di $message"
  run "$to" decifra "$to/LAVORO/MESSAGGI/$message"
  local number=${message#*©}
  number=${number%cfr.txt}
  local decrypted="$to/LAVORO/MESSAGGI/$name÷$number.txt"
  step "Copia per i valori HASH di $name.txt e confronto SHA-256"
  run "$from" hash "$work/scrivania/$name.txt"
  local mine theirs
  mine=$(sha256sum <"$from/LAVORO/MESSAGGI/${name}_VER.txt" | cut -d' ' -f1)
  theirs=$(sha256sum <"$decrypted" | cut -d' ' -f1)
  echo "    copia di verifica: $mine"
  echo "    testo decifrato:   $theirs"
  [ "$mine" = "$theirs" ] || fail "i valori HASH di $name non coincidono"
}

send "$anna" "$bruno" Lettera $'Caro Bruno,\r\nti scrivo con la prima chiave.\r\nAnna\r\n'
send "$bruno" "$anna" Risposta $'Cara Anna,\r\nricevuta e decifrata. Cos\xec \xe8.\r\nBruno\r\n'

step "Fatto: ogni messaggio è arrivato intatto"
