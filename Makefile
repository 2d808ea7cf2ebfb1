# The two commands of the README. Each installs what is missing, builds, then runs.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=

.PHONY: all setup build run test demo clean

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

clean:
	rm -rf $(BUILD)
