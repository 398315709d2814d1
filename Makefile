# The two commands of the README: `make play` and `make test`. Everything else is a helper.
MAKEFLAGS += --no-print-directory
JOBS ?= $(shell nproc)
ARGS ?=

.PHONY: play test deps build build-asan test-release test-asan bench build-bench debug format format-check clean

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

# The formatting first (it takes a second), then every test in the optimised build, then again under
# the sanitizers.
test: format-check
	@$(MAKE) test-release
	@$(MAKE) test-asan

debug: deps
	@cmake --preset debug >/dev/null
	@cmake --build --preset debug -j $(JOBS)

# The benchmark programs are not part of the ordinary build: the tests do not need them.
build-bench: build
	@cmake --build --preset release -j $(JOBS) --target bench

bench: build-bench
	@set -e; for b in build/release/bench/*_bench; do echo "== $$b"; scripts/with-display $$b $(ARGS); done

format:
	@git ls-files -z '*.h' '*.cpp' | xargs -0 -r -n 40 -P 4 clang-format -i

format-check: deps
	@scripts/format-check

clean:
	rm -rf build
