# Quick start: `make run` opens the program, `make test` runs every test.
# Both install whatever Debian packages are missing first.

BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all deps configure build run test bench fuzz sanitize install package screenshots clean format

all: build

deps:
	@sh tools/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	sh tools/with-display.sh $(BUILD_DIR)/morvantic

test: build
	sh tools/with-display.sh ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)

bench: BUILD_TYPE = Release
bench: BUILD_DIR = build-bench
bench: build
	sh tools/with-display.sh sh tools/run-bench.sh $(BUILD_DIR)

# Each fuzz target for a minute (clang's libFuzzer).
fuzz: deps
	sh tools/run-fuzz.sh 60

# The whole suite built with AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize: deps
	JOBS=$(JOBS) sh tools/run-sanitizers.sh

# make install PREFIX=DIR lays out a portable folder in DIR.
PREFIX ?= $(CURDIR)/dist/morvantic
install: build
	cmake --install $(BUILD_DIR) --prefix "$(PREFIX)"

package: build
	cd $(BUILD_DIR) && cpack -G TGZ
	@ls $(BUILD_DIR)/morvantic-*.tar.gz

# Renders the three windows from the real code into docs/ (offscreen).
screenshots: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target morvantic-screenshots
	$(BUILD_DIR)/tools/screenshots/morvantic-screenshots docs

format:
	find src tests tools bench -name '*.cpp' -o -name '*.h' | xargs clang-format -i

clean:
	rm -rf build build-bench build-asan build-fuzz dist
