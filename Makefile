# Wrappers around the set-up script, CMake and CTest.
PRESET ?= dev
BUILD := build/$(PRESET)
JOBS ?= $(shell nproc)

.PHONY: setup configure build run test bench clean

setup:
	@bash scripts/setup.sh

configure: setup
	@test -f $(BUILD)/build.ninja || cmake --preset $(PRESET)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/bin/whiskerly $(ARGS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure --no-tests=error -j $(JOBS) $(CTEST_ARGS)

bench: build
	cmake --build $(BUILD) --target whiskerly_benchmarks -j $(JOBS)
	@bash scripts/run-bench.sh $(BUILD)

clean:
	rm -rf build
