# Two commands for a user: `make run` and `make test`. Everything installs what it needs first.
BUILD     ?= build
GENERATOR ?= Ninja
JOBS      ?= $(shell nproc)

.PHONY: all deps configure build run run-boxview test bench soak screenshots clean

all: build

deps:
	@tools/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -G $(GENERATOR) -DCMAKE_BUILD_TYPE=Release >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@tools/run-program.sh $(BUILD) wavegrid

run-boxview: build
	@tools/run-program.sh $(BUILD) boxview

test: build
	@tools/with-xvfb.sh ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

bench: build
	@tools/run-benchmarks.sh $(BUILD)
	@tools/with-xvfb.sh tools/program-cost.sh $(BUILD)

# The long runs alone: 100,000 frames of each program and a memcheck of each; no X server needed.
soak: build
	@ctest --test-dir $(BUILD) -L soak --output-on-failure -j $(JOBS)

# The README's pictures, made off screen by the snapshot tool.
screenshots: build
	@mkdir -p docs
	@$(BUILD)/bin/snapshot boxview docs/boxview.png --frames 3
	@$(BUILD)/bin/snapshot wavegrid docs/wavegrid.png --frames 20 --bounding-box --axes --coordinates
	@echo "wrote docs/boxview.png and docs/wavegrid.png"

clean:
	@rm -rf $(BUILD)
