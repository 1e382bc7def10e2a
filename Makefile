# Entry points for people and CI. Every target installs what is missing first.
BUILD ?= build
ASAN_BUILD ?= build-asan
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: setup configure build run test test-asan bench fuzz screenshots install uninstall package clean

setup:
	./scripts/setup.sh

configure: setup
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./scripts/run.sh $(BUILD)

test: build
	./scripts/test.sh $(BUILD)

# The same tests under AddressSanitizer and UndefinedBehaviorSanitizer.
test-asan: setup
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Asan -DTESSARO_BUILD_BENCH=OFF $(CMAKE_FLAGS)
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	./scripts/test.sh $(ASAN_BUILD)

bench: build
	./scripts/bench.sh $(BUILD)

# Every fuzz target, RUNS inputs each (make fuzz RUNS=50000).
RUNS ?= 1000000
fuzz: setup
	./scripts/fuzz.sh $(RUNS)

# Pictures of the main window and the dialogs in screenshots/, drawn on a virtual display.
screenshots: build
	./scripts/screenshots.sh $(BUILD)

# Installs the programs and their desktop files under PREFIX (no root needed where PREFIX is
# writable; DESTDIR=... stages the tree elsewhere); uninstall removes what the last install wrote.
# The list is kept apart from CMake's manifest, which every packaging run rewrites.
PREFIX ?= /usr/local
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)
	cp $(BUILD)/install_manifest.txt $(BUILD)/installed_files.txt

uninstall:
	cmake -P cmake/uninstall.cmake $(BUILD)/installed_files.txt

# The Debian package of the same files, under /usr: $(BUILD)/tessaro_VERSION_ARCH.deb.
package: build
	cmake --build $(BUILD) --target package

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) build-fuzz
