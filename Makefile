# The two commands of the README: `make play` and `make test`. Everything else is a helper.
MAKEFLAGS += --no-print-directory
JOBS ?= $(shell nproc)
ARGS ?=

.PHONY: web web-test play-web
# The game for browsers in build/web/ (scripts/web-build; the README's "In a browser").
web:
	@JOBS=$(JOBS) scripts/web-build

# The browser build played in headless Chromium: a bot level, a reload that finds the save, the page's
# frame against its reference and the download's size (scripts/web-test).
web-test: web
	@scripts/web-test

# The level's frame times in the browser against the desktop build's, in one run (not a test).
.PHONY: web-frame-times
web-frame-times: web build-game
	@scripts/web-test --frame-times $(SIZE)

# Serves build/web on 127.0.0.1 (HOST=0.0.0.0 for a phone on the same network) and prints the address.
play-web: web
	@scripts/play-web

.PHONY: play test deps build build-game build-asan test-release test-asan bench build-bench debug format format-check layers-check clean fuzz install deb

deps:
	@scripts/install-deps

build: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)

# Only the game and what it links: the tests and benchmarks are built by `make build` and `make test`.
build-game: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS) --target brawl

play: build-game
	./build/release/brawl $(ARGS)

# The optimised game installed under PREFIX: bin/brawl, share/brawl/, the desktop entry and its icon.
PREFIX ?= /usr/local
install: build-game
	cmake --install build/release --prefix $(PREFIX)

# A Debian package of the same files under /usr, in build/release/packages/.
deb: build-game
	cd build/release && cpack -B packages

test-release: build
	ctest --preset release -j $(JOBS)

build-asan: deps
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS)

test-asan: build-asan
	ctest --preset asan -j $(JOBS)

# The formatting and the include layers first (a second each), then every test in the optimised build,
# then again under the sanitizers.
test: format-check layers-check
	@$(MAKE) test-release
	@$(MAKE) test-asan

debug: deps
	@cmake --preset debug >/dev/null
	@cmake --build --preset debug -j $(JOBS)

# The benchmark programs are part of the optimised build (the tests run each one briefly); `bench` runs
# them for their figures.
build-bench: build

bench: build-bench
	@set -e; for b in build/release/bench/*_bench; do echo "== $$b"; scripts/with-display $$b $(ARGS); done

# Mutation runs over the designer data under the sanitizers, for as long as asked:
# `make fuzz FUZZ_SECONDS=600 FUZZ_SEED=7`. Findings land in tests/fuzz/regressions/ and replay on every run.
FUZZ_SECONDS ?= 600
FUZZ_SEED ?= 1
fuzz: build-asan
	./build/asan/tests/brawl_asset_fuzz --binary build/asan/brawl --assets assets --work build/asan/fuzz-work \
		--seed $(FUZZ_SEED) --seconds $(FUZZ_SECONDS) --regressions tests/fuzz/regressions --keep tests/fuzz/regressions

format:
	@git ls-files -z '*.h' '*.cpp' | xargs -0 -r -n 40 -P 4 clang-format -i

format-check: deps
	@scripts/format-check

# No circle of folders of any length, and no engine include of the game (scripts/check-layers).
layers-check: deps
	@scripts/check-layers

clean:
	rm -rf build

# ThreadSanitizer over the cases that use worker threads (not part of `make test`).
.PHONY: build-tsan tsan
build-tsan: deps
	@cmake --preset tsan >/dev/null
	@cmake --build --preset tsan -j $(JOBS)

tsan: build-tsan
	ctest --preset tsan -j $(JOBS)

# clang-tidy (.clang-tidy) over the engine layer, from the tooling build's compile database: every source
# on its own, no batches or precompiled headers (clangd reads the same database). Not part of `make test`.
.PHONY: deps-tooling tooling tidy
deps-tooling:
	@scripts/install-deps tooling

tooling: deps-tooling
	@cmake --preset tooling >/dev/null

tidy: tooling
	@JOBS=$(JOBS) scripts/tidy build/tooling
