# Wrappers around the set-up script, CMake and CTest.
PRESET ?= dev
BUILD := build/$(PRESET)
JOBS ?= $(shell nproc)

# Where `make install` puts the app (bin/, lib/whiskerly/, share/); any prefix serves.
PREFIX ?= /usr/local

# Seconds of fuzzing for each target of `make fuzz` (four targets: three minutes in all by default).
FUZZ_SECONDS ?= 45

.PHONY: setup configure build run test bench fuzz install clean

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

fuzz:
	@bash scripts/setup.sh fuzz
	@test -f build/fuzz/build.ninja || cmake --preset fuzz
	cmake --build build/fuzz --target whiskerly_fuzzers -j $(JOBS)
	@bash scripts/run-fuzz.sh build/fuzz $(FUZZ_SECONDS)

install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

clean:
	rm -rf build
