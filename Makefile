# The two set-up commands of the README. Each one installs the Debian packages
# that are missing, configures and builds before it runs.
.PHONY: run test build setup clean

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

# Start-up and page operations beside the toolkit's floor (bench/run.sh).
.PHONY: bench
bench:
	./bench/run.sh
