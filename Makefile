# Two commands for a user: `make run` and `make test`. Everything installs what it needs first.
BUILD     ?= build
GENERATOR ?= Ninja
JOBS      ?= $(shell nproc)

.PHONY: all deps configure build run run-boxview test fuzz bench soak screenshots clean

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

# Every test: unit, widget, end-to-end on a private X server, soak, install; then the same
# libraries and tests built with sanitizers, and a short fuzzing run.
test: build
	@tools/with-xvfb.sh ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	@tools/sanitize.sh $(BUILD)-asan
	@tools/fuzz.sh 15 $(BUILD)-fuzz

# Longer fuzzing: five minutes a target.
fuzz: deps
	@tools/fuzz.sh 300 $(BUILD)-fuzz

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
	@rm -rf $(BUILD) $(BUILD)-asan $(BUILD)-fuzz
