# The two commands of the README: `make play` and `make test`. Everything else is a helper.
MAKEFLAGS += --no-print-directory
JOBS ?= $(shell nproc)
ARGS ?=

.PHONY: play test deps build build-asan test-release test-asan bench debug format clean

deps:
	@scripts/install-deps

build: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)

play: build
	./build/release/brawl $(ARGS)

test-release: build
	ctest --preset release -j $(JOBS)

build-asan: deps
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS)

test-asan: build-asan
	ctest --preset asan -j $(JOBS)

# Every test in the optimised build, then again under the sanitizers.
test: test-release test-asan

debug: deps
	@cmake --preset debug >/dev/null
	@cmake --build --preset debug -j $(JOBS)

bench: build
	@set -e; for b in build/release/bench/*_bench; do echo "== $$b"; scripts/with-display $$b $(ARGS); done

format:
	@git ls-files '*.h' '*.cpp' | xargs clang-format -i

clean:
	rm -rf build
