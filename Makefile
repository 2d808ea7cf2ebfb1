# The two commands of the README. Each installs what is missing, builds, then runs.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=

.PHONY: all setup build run test demo screenshot install fuzz bench windows windows-test clean

all: build

setup:
	./scripts/setup-debian.sh

build: setup
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./scripts/run-window.sh $(BUILD)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# Two correspondents exchange a message each way through tobrel-cli, in a temporary folder.
demo: build
	./scripts/demo.sh $(BUILD)

# The window and two of its dialogs under a virtual X display with a window manager, saved
# as docs/window.png (README and guide) and as pictures of the guide in docs/guida.
screenshot: build
	./scripts/screenshot.sh $(BUILD) docs

# A portable folder with tobrel, tobrel-cli, the guide and a desktop launcher.
PREFIX ?= $(BUILD)/TOBREL
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# The libFuzzer targets of fuzz/, built with clang in their own folder, each run for
# FUZZ_SECONDS seconds; fails on any crash.
FUZZ_SECONDS ?= 60
FUZZ_BUILD ?= build-fuzz
fuzz: setup
	FUZZ_SECONDS=$(FUZZ_SECONDS) FUZZ_BUILD=$(FUZZ_BUILD) JOBS=$(JOBS) ./scripts/fuzz.sh

# The benchmarks of bench/, whole runs of tobrel-cli and openssl, and tobrel-cli against the
# floor (bench/floor.cpp) in alternating pairs, from a Release build in its own folder
# (without the tests); prints a table of medians and one of per-pair ratios.
BENCH_BUILD ?= build-bench
bench: setup
	cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release -DTOBREL_BUILD_TESTS=OFF \
	  -DTOBREL_BUILD_BENCH=ON
	cmake --build $(BENCH_BUILD) -j $(JOBS) \
	  --target tobrel-cli list_build_bench message_bench process_meter floor
	./scripts/bench-report.py $(BENCH_BUILD)

# Windows: the core, tobrel-cli, the guide and the tests cross-built with MinGW-w64 in their
# own folder; `windows` packs WINDOWS_BUILD/TOBREL-windows.zip, `windows-test` runs the tests
# under Wine, then the exchange of messages with the Linux build in BUILD when it is built.
# The first run installs the cross tools and builds libsodium and GoogleTest.
WINDOWS_BUILD ?= build-windows
windows:
	./scripts/windows.sh $(WINDOWS_BUILD) $(JOBS) $(CMAKE_FLAGS)

windows-test:
	LINUX_BUILD=$(BUILD) ./scripts/windows.sh --test $(WINDOWS_BUILD) $(JOBS) $(CMAKE_FLAGS)

clean:
	rm -rf $(BUILD)
