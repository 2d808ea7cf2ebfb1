#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang and runs each for a bounded time, starting
# from its seeds in fuzz/corpus/<target>/. Exits non-zero when any target finds a crash, a
# leak, a hang or a broken property; the input that did it is kept in
# FUZZ_BUILD/fuzz/artifacts/.
#
#   scripts/fuzz.sh [SECONDS]    seconds per target (default: FUZZ_SECONDS, else 60)
#
# FUZZ_BUILD (default build-fuzz) is the build folder, JOBS the parallel build jobs. What
# each target finds grows in FUZZ_BUILD/fuzz/corpus/<target>/ and serves the next run too.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-${FUZZ_SECONDS:-60}}
build=${FUZZ_BUILD:-build-fuzz}
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}

# libFuzzer comes with clang (Debian: clang and libclang-rt-14-dev).
probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' \
  >"$probe/probe.cpp"
if ! command -v clang++ >/dev/null 2>&1 ||
  ! clang++ -fsanitize=fuzzer,address,undefined "$probe/probe.cpp" -o "$probe/probe" 2>/dev/null; then
  echo "Servono clang e libFuzzer: apt-get install clang libclang-rt-14-dev" >&2
  exit 1
fi

CC=clang CXX=clang++ cmake -S . -B "$build" -DTOBREL_FUZZ=ON -DTOBREL_BUILD_FRONTENDS=OFF \
  -DTOBREL_BUILD_TESTS=OFF -DTOBREL_BUILD_BENCH=OFF -DTOBREL_WERROR=ON
cmake --build "$build" -j "$jobs" --target fuzz_targets

# The readers that take a path write each input to a scratch folder: a folder in memory,
# when there is one, spares the disk.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
  export TMPDIR=/dev/shm
fi

failed=()
for seeds in fuzz/corpus/*/; do
  target=$(basename "$seeds")
  corpus="$build/fuzz/corpus/$target"
  artifacts="$build/fuzz/artifacts"
  mkdir -p "$corpus" "$artifacts"
  printf '\n== %s: %s s\n' "$target" "$seconds"
  if "$build/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$artifacts/$target-" "$corpus" "$seeds" \
    >"$artifacts/$target.log" 2>&1; then
    grep -E '^#[0-9]+[[:space:]]+DONE' "$artifacts/$target.log" || true
  else
    tail -n 40 "$artifacts/$target.log"
    failed+=("$target")
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  printf '\nFuzzing: falliti %s (input in %s)\n' "${failed[*]}" "$build/fuzz/artifacts" >&2
  exit 1
fi
printf '\nFuzzing: nessun errore in %s s per ciascun bersaglio\n' "$seconds"
