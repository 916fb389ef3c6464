# Quick start: `make run` opens the program, `make test` runs every test.
# Both install whatever Debian packages are missing first.
#
# Two build folders, so that switching between them never forces a rebuild:
#   build/       developers and CI: every test, benchmark and tool, and
#                compiler warnings are errors (make build, make test)
#   build-user/  the program and the catalogue tool only, warnings stay
#                warnings (make run, make install, make package)
# The catalogue that `make run` opens lives in the per-user folder
# (${XDG_DATA_HOME:-~/.local/share}/morvantic), outside both: cleaning or
# deleting them never touches it.

BUILD_DIR ?= build
USER_BUILD_DIR ?= build-user
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all deps deps-run deps-test deps-dev configure build user-build run test bench fuzz \
	sanitize install package install-user uninstall-user screenshots pictures clean format

all: build

# What each kind of work needs (tools/install-deps.sh names every package).
deps-run:
	@sh tools/install-deps.sh run
deps-test:
	@sh tools/install-deps.sh test
deps-dev:
	@sh tools/install-deps.sh dev
deps: deps-test

configure: deps-test
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DMORVANTIC_WERROR=ON \
		-DMORVANTIC_TESTS=ON $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

user-build: deps-run
	cmake -S . -B $(USER_BUILD_DIR) -DCMAKE_BUILD_TYPE=Release -DMORVANTIC_WERROR=OFF \
		-DMORVANTIC_TESTS=OFF $(CMAKE_FLAGS)
	cmake --build $(USER_BUILD_DIR) -j $(JOBS)

# Lays the program into the per-user folder and opens it there.
run: user-build
	sh tools/run-user.sh $(USER_BUILD_DIR)

test: build
	sh tools/with-display.sh ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)

bench: BUILD_TYPE = Release
bench: BUILD_DIR = build-bench
bench: deps-dev configure
	cmake --build $(BUILD_DIR) -j $(JOBS)
	sh tools/with-display.sh sh tools/run-bench.sh $(BUILD_DIR)

# Each fuzz target for a minute (clang's libFuzzer).
fuzz: deps-dev
	sh tools/run-fuzz.sh 60

# The whole suite built with AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize: deps-dev
	JOBS=$(JOBS) sh tools/run-sanitizers.sh

# make install PREFIX=DIR lays out a portable folder in DIR, binaries stripped.
PREFIX ?= $(CURDIR)/dist/morvantic
install: user-build
	cmake --install $(USER_BUILD_DIR) --prefix "$(PREFIX)" --strip

package: user-build
	cd $(USER_BUILD_DIR) && cpack -G TGZ
	@ls $(USER_BUILD_DIR)/morvantic-*.tar.gz

# The per-user folder plus what a desktop needs to find the program: its
# desktop entry, icons, AppStream metadata and manual pages.
install-user: user-build
	sh tools/install-user.sh --desktop $(USER_BUILD_DIR)

# Removes all that install-user and run put in place, except the catalogue.
uninstall-user:
	sh tools/uninstall-user.sh

# Renders the three windows from the real code into docs/ (offscreen).
screenshots: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target morvantic-screenshots
	$(BUILD_DIR)/tools/screenshots/morvantic-screenshots docs

# Draws the program's pictures and the desktop icons into resources/.
pictures: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target morvantic-drawpictures
	$(BUILD_DIR)/tools/morvantic-drawpictures resources

format:
	find src tests tools bench -name '*.cpp' -o -name '*.h' | xargs clang-format -i

# Build folders only: an install folder (dist/ by default) may hold a catalogue
# that its program created beside itself.
clean:
	rm -rf build build-user build-bench build-asan build-fuzz
