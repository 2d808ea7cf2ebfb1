#!/usr/bin/env bash
# Prepares the Windows cross build: installs the Debian packages it needs when missing, then
# cross-builds libsodium (from Debian's own source package) and GoogleTest (from Debian's
# sources) with MinGW-w64 into DEPS, with CLI11's headers beside them. Nothing is downloaded
# from anywhere but the machine's Debian archive. A second run finds DEPS ready and is quick.
#
#   scripts/setup-windows.sh DEPS
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
deps=$(mkdir -p "${1:?usage: setup-windows.sh DEPS}" && cd "$1" && pwd)
toolchain="$root/cmake/mingw-w64-x86_64.cmake"

packages=(
  cmake make pkg-config                              # build
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64  # the cross compiler
  wine wine64                                        # runs the tests
  zip                                                # packs TOBREL-windows.zip
  autoconf automake libtool dpkg-dev                 # rebuilds libsodium from its source
  googletest libcli11-dev                            # GoogleTest's sources, CLI11's headers
  fp-utils                                           # compiles the help file
)

if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  as_root=(false)
fi

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installo i pacchetti mancanti: ${missing[*]}"
  "${as_root[@]}" apt-get update
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends \
    "${missing[@]}"
fi

# libsodium, static, for x86_64-w64-mingw32.
if [ ! -f "$deps/lib/libsodium.a" ]; then
  # apt-get source needs a deb-src entry: the machine's own sources, with their type changed.
  src_list=/etc/apt/sources.list.d/tobrel-deb-src.sources
  if ! grep -rqsE '^(Types:.*deb-src|deb-src )' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
      sed -E 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
        "${as_root[@]}" tee "$src_list" >/dev/null
    else
      grep -E '^deb ' /etc/apt/sources.list | sed -E 's/^deb /deb-src /' |
        "${as_root[@]}" tee /etc/apt/sources.list.d/tobrel-deb-src.list >/dev/null
    fi
    "${as_root[@]}" apt-get update
  fi
  work="$deps/src"
  rm -rf "$work" && mkdir -p "$work"
  (cd "$work" && apt-get source --only-source libsodium)
  sodium_src=$(find "$work" -maxdepth 1 -mindepth 1 -type d -name 'libsodium-*' | head -n 1)
  (
    cd "$sodium_src"
    autoreconf -fi
    ./configure --host=x86_64-w64-mingw32 --disable-shared --enable-static --prefix="$deps" \
      CC=x86_64-w64-mingw32-gcc-posix
    make -j "${JOBS:-2}"
    make install
  )
  rm -rf "$work"
fi

# GoogleTest, from the sources the googletest package installs.
if [ ! -f "$deps/lib/libgtest.a" ]; then
  rm -rf "$deps/gtest-build"
  cmake -S /usr/src/googletest -B "$deps/gtest-build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DTOBREL_WINDOWS_DEPS="$deps" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$deps" \
    -DBUILD_GMOCK=OFF -Dgtest_force_shared_crt=ON
  cmake --build "$deps/gtest-build" -j "${JOBS:-2}"
  cmake --install "$deps/gtest-build"
  rm -rf "$deps/gtest-build"
fi

# CLI11 is headers only: the same files serve both builds.
if [ ! -f "$deps/share/cmake/CLI11/CLI11Config.cmake" ]; then
  mkdir -p "$deps/include" "$deps/share/cmake"
  cp -r /usr/include/CLI "$deps/include/"
  cp -r /usr/share/cmake/CLI11 "$deps/share/cmake/"
fi
