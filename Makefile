# SPDX-License-Identifier: MIT
# Two commands for a user: `make run` and `make test`. Everything installs what it needs first.
BUILD     ?= build
GENERATOR ?= Ninja
JOBS      ?= $(shell nproc)
# Where `make install` puts the programs and the library: a prefix of one's own needs no root.
PREFIX    ?= $(HOME)/.local
# ON or OFF: shared or static libraries. Empty keeps what the build folder has (static at first).
SHARED    ?=
CONFIGURE  = cmake -S . -B $(BUILD) -G $(GENERATOR) -DCMAKE_BUILD_TYPE=Release -DSCENEVIEW_WERROR=ON \
             $(if $(SHARED),-DBUILD_SHARED_LIBS=$(SHARED))
# `make run` writes its configure and build output here and shows it only when a stage fails.
RUN_LOG    = $(BUILD)/run-build.log
# A build folder that `make run` or `make install` makes leaves the tests and benchmarks out: they
# need packages of their own. One that exists keeps its choice; `make build` and `make test` turn
# them on.
RUN_OPTIONS = $(if $(wildcard $(BUILD)/CMakeCache.txt),,-DSCENEVIEW_BUILD_TESTS=OFF -DSCENEVIEW_BUILD_BENCHMARKS=OFF)

.PHONY: all deps configure build run run-boxview install test docs fuzz bench soak screenshots format clean

all: build

deps:
	@tools/install-deps.sh all

configure: deps
	@$(CONFIGURE) -DSCENEVIEW_BUILD_TESTS=ON -DSCENEVIEW_BUILD_BENCHMARKS=ON >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# Installs the packages building and running need, configures, and builds $(2) (what $(1) names),
# one line a stage.
define quiet-build
	@tools/install-deps.sh run
	@mkdir -p $(BUILD) && : >$(RUN_LOG)
	@echo "Configuring…"
	@$(CONFIGURE) $(RUN_OPTIONS) >>$(RUN_LOG) 2>&1 || \
		{ cat $(RUN_LOG) >&2; echo "Configuring failed (the log above is $(RUN_LOG))" >&2; exit 1; }
	@echo "Building $(1)…"
	@cmake --build $(BUILD) -j $(JOBS) $(2) >>$(RUN_LOG) 2>&1 || \
		{ cat $(RUN_LOG) >&2; echo "Building $(1) failed (the log above is $(RUN_LOG))" >&2; exit 1; }
endef

# Builds only what the program needs and starts it.
define run-program
	$(call quiet-build,$(1),--target $(1))
	@tools/run-program.sh $(BUILD) $(1)
endef

run:
	$(call run-program,wavegrid)

run-boxview:
	$(call run-program,boxview)

# The programs (with desktop entries, icons and AppStream entries) and the library (headers, CMake
# package, pkg-config files) under PREFIX; with sudo when PREFIX is not yours to write.
install:
	$(call quiet-build,the programs and the library,)
	@echo "Installing into $(PREFIX)…"
	@if mkdir -p "$(PREFIX)" 2>/dev/null && [ -w "$(PREFIX)" ]; then sudo=; else sudo=sudo; fi; \
	$$sudo cmake --install $(BUILD) --prefix "$(PREFIX)" >>$(RUN_LOG) 2>&1 || { cat $(RUN_LOG) >&2; exit 1; }

# Every test: the build, then unit, widget, end-to-end on a private X server, soak, install;
# then the same libraries, tests and programs built with sanitizers, and a short fuzzing run.
# Each stage's output goes to $(BUILD)/logs/; what failed is printed in full, then one summary
# line a stage.
test: configure
	@JOBS=$(JOBS) tools/run-tests.py $(BUILD) 15

# The API reference, from the headers the build installs and the README, into $(BUILD)/docs/html;
# a Doxygen warning fails it, as it fails `make test`.
docs: build
	@tools/build-docs.sh $(BUILD) $(BUILD)/docs

# Longer fuzzing: five minutes a target.
fuzz: deps
	@tools/fuzz.sh 300 $(BUILD)-fuzz

bench: build
	@tools/run-benchmarks.sh $(BUILD)
	@tools/with-xvfb.sh tools/program-cost.sh $(BUILD) 5 5

# The long runs alone: 100,000 frames of each program and a memcheck of each; no X server needed.
soak: build
	@tools/with-runtime-dir.sh ctest --test-dir $(BUILD) -L soak --output-on-failure -j $(JOBS)

# The README's pictures, made off screen by the snapshot tool, and the same frames as PDFs and
# SVGs drawn through the printing context, each page the drawing area's size.
BOXVIEW_SHOT  = --frames 3
WAVEGRID_SHOT = --frames 20 --bounding-box --axes --coordinates
screenshots: build
	@mkdir -p docs
	@tools/with-runtime-dir.sh $(BUILD)/bin/snapshot boxview docs/boxview.png $(BOXVIEW_SHOT)
	@tools/with-runtime-dir.sh $(BUILD)/bin/snapshot boxview docs/boxview.pdf $(BOXVIEW_SHOT)
	@tools/with-runtime-dir.sh $(BUILD)/bin/snapshot boxview docs/boxview.svg $(BOXVIEW_SHOT)
	@tools/with-runtime-dir.sh $(BUILD)/bin/snapshot wavegrid docs/wavegrid.png $(WAVEGRID_SHOT)
	@tools/with-runtime-dir.sh $(BUILD)/bin/snapshot wavegrid docs/wavegrid.pdf $(WAVEGRID_SHOT)
	@tools/with-runtime-dir.sh $(BUILD)/bin/snapshot wavegrid docs/wavegrid.svg $(WAVEGRID_SHOT)
	@tools/with-runtime-dir.sh $(BUILD)/bin/snapshot wavegrid docs/wavegrid@2x.png --scale 2 $(WAVEGRID_SHOT)
	@tools/with-runtime-dir.sh $(BUILD)/bin/depth_pictures docs
	@tools/with-runtime-dir.sh $(BUILD)/bin/surface-viewer --screenshot docs/surface_viewer.png
	@echo "wrote docs/boxview.png, .pdf and .svg, docs/wavegrid.png, .pdf and .svg, docs/wavegrid@2x.png, the depth pictures docs/wavegrid-*.png and docs/surface_viewer.png"

# Formats every C++ file with the clang-format the install step brings; `make test` fails on a
# file this would change.
format: deps
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i
	@echo "formatted $$(git ls-files '*.cpp' '*.h' | wc -l) files"

clean:
	@rm -rf $(BUILD) $(BUILD)-asan $(BUILD)-fuzz
