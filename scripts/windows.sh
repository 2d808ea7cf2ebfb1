#!/usr/bin/env bash
# The Windows build: cross-builds the core, tobrel-cli, the guide and the tests with
# MinGW-w64 in BUILD, then packs the portable folder BUILD/TOBREL-windows.zip. With --test
# it then runs the whole test suite under Wine instead of packing.
#
#   scripts/windows.sh [--test] BUILD [JOBS] [CMAKE_FLAGS...]
set -euo pipefail
cd "$(dirname "$0")/.."

run_tests=false
if [ "${1:-}" = "--test" ]; then
  run_tests=true
  shift
fi
build=${1:?usage: windows.sh [--test] BUILD [JOBS] [CMAKE_FLAGS...]}
jobs=${2:-2}
shift $(( $# >= 2 ? 2 : $# ))

JOBS=$jobs ./scripts/setup-windows.sh "$build/deps"
deps=$(cd "$build/deps" && pwd)

cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DTOBREL_WINDOWS_DEPS="$deps" -DTOBREL_BUILD_WINDOW=OFF -DTOBREL_BUILD_BENCH=OFF \
  -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE=PRE_TEST "$@"
# The test programs list their tests when ctest runs (PRE_TEST above), under the Wine server
# started below, not while building.
cmake --build "$build" -j "$jobs"

if $run_tests; then
  # Wine keeps its own Windows installation (the prefix) in the build folder, made on the
  # first run. One wineserver kept alive for the whole run spares each test program the
  # seconds Wine otherwise spends starting and stopping its background processes.
  export WINEPREFIX
  WINEPREFIX=$(mkdir -p "$build/wine" && cd "$build/wine" && pwd)
  export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
  "$wineserver" --persistent
  trap '"$wineserver" --kill' EXIT
  wine cmd /c exit >/dev/null 2>&1 || true  # the prefix, made now rather than in a test
  ctest --test-dir "$build" --output-on-failure -j "$jobs"
  # Messages between this build and the Linux one, when LINUX_BUILD names a built one.
  if [ -n "${LINUX_BUILD:-}" ] && [ -x "$LINUX_BUILD/bin/tobrel-cli" ]; then
    tests/windows_interop.sh "$LINUX_BUILD/bin/tobrel-cli" "$build/bin/tobrel-cli.exe" \
      tests/data/archive_sample.txt
  else
    echo "windows_interop saltato: nessuna build Linux in LINUX_BUILD=${LINUX_BUILD:-}" \
      "(make windows-test BUILD=... la indica)"
  fi
  exit 0
fi

# The portable folder: the program, its guide and a short Italian note, packed as a zip.
stage="$build/package/TOBREL"
rm -rf "$build/package" && mkdir -p "$stage"
cp "$build/bin/Guida TOBREL.chm" "$stage/"
x86_64-w64-mingw32-strip -o "$stage/tobrel-cli.exe" "$build/bin/tobrel-cli.exe"  # no debug data
# Notepad reads the note in the code page of Italian Windows, with Windows line ends.
iconv -f UTF-8 -t WINDOWS-1252 packaging/windows/LEGGIMI.txt | sed 's/$/\r/' >"$stage/LEGGIMI.txt"
rm -f "$build/TOBREL-windows.zip"
(cd "$build/package" && zip -q -r -X ../TOBREL-windows.zip TOBREL)
echo "Pronto: $build/TOBREL-windows.zip"
