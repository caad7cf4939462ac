# The two set-up commands of the README. Each one installs the Debian packages
# that are missing, configures and builds before it runs.
.PHONY: run test build setup clean package screenshot

DEMO_SAVE := examples/Savedat1.KRV

run: build
	./build/default/mv4edit $(DEMO_SAVE)

test: build
	ctest --preset default

build: setup
	cmake --preset default
	cmake --build --preset default

setup:
	./scripts/setup-debian.sh

clean:
	rm -rf build

# The whole test suite again, built with AddressSanitizer and
# UndefinedBehaviorSanitizer (tests/lsan.supp names the few leaks of Qt's own
# caches that are let pass).
.PHONY: asan
asan: setup
	cmake --preset asan
	cmake --build --preset asan
	ctest --preset asan

# The Debian package, in build/default (scripts/check-package.sh installs it
# on a fresh Debian 12 and opens the demo save with it).
package: build
	./scripts/package-debian.sh

# The pictures of the window on the demo save (docs/screenshots/),
# taken under Xvfb with a window manager.
screenshot: build
	./scripts/screenshot.sh

# The window's tests on a real display: Xvfb with a window manager.
.PHONY: test-display
test-display: build
	./scripts/test-display.sh

# Start-up and page operations beside the toolkit's floor (bench/run.sh).
.PHONY: bench
bench:
	./bench/run.sh

# The fuzz targets (fuzz/), built with clang's libFuzzer into build/fuzz.
# `make fuzz FUZZ_SECONDS=60` fuzzes each target that long, one after the
# other, on a scratch copy of the committed corpus, and fails on a crash.
.PHONY: fuzz-build fuzz fuzz-seeds
FUZZ_SECONDS ?= 60

fuzz-build:
	./scripts/setup-debian.sh fuzz
	cmake --preset fuzz
	cmake --build --preset fuzz

fuzz: fuzz-build
	./fuzz/run.sh $(FUZZ_SECONDS)

# An hour of fuzzing (FUZZ_SECONDS, when given, instead), then the total of
# inputs run. The hour goes mostly to the fast targets, which run hundreds
# to thousands of inputs a second: five twelfths each to fuzz_model and
# fuzz_merge, the rest to fuzz_save, which loads every input into the window.
.PHONY: fuzz-long
fuzz-long: fuzz-build
	total=$(if $(filter command line environment,$(origin FUZZ_SECONDS)),$(FUZZ_SECONDS),3600); \
	fast=$$((total * 5 / 12)); \
	FUZZ_RSS_LIMIT_MB=$${FUZZ_RSS_LIMIT_MB:-16384} ./fuzz/run.sh $$total model=$$fast merge=$$fast save=$$((total - 2 * fast))

# Writes the seed corpus fuzz/corpus anew from the fixture builder.
fuzz-seeds: build
	./build/default/fuzz/make_fuzz_seeds fuzz/corpus

# The Windows build: Qt for Windows built once into build/qt-mingw, the editor
# cross-compiled (preset windows) and packed as
# build/windows/mv4edit-<version>-windows-x64.zip. `make windows-check` tries
# that zip and the cross-compiled tests under Wine.
.PHONY: windows windows-check
windows:
	./scripts/build-windows.sh

windows-check:
	./scripts/check-windows.sh docs/windows-wine.png
