# Zephion Desktop: one entry point for building, running and testing.
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)
WERROR ?= ON

# What `web` installs first: `deps` (build, run and test) or `run-deps` (build and run only).
DEPS ?= deps
# `make run` on a fresh tree turns the tests off; every other build turns them (back) on.
CONFIGURE_FLAGS ?= -DZEPHION_TESTS=ON

.PHONY: all build deps run-deps npm-deps web typecheck web-bundle native native-asan run test test-windows bench clean format package fuzz

all: build

deps:
	bash scripts/install-deps.sh
	$(MAKE) npm-deps

run-deps:
	bash scripts/install-deps.sh --run
	$(MAKE) npm-deps

# npm ci only when the lock file changed since the last install.
npm-deps: node_modules/.package-lock.json
node_modules/.package-lock.json: package-lock.json
	npm ci --no-audit --no-fund
	@touch $@

# Strict type-check of the page, the backend tests and the end-to-end tests, and the bundle.
web: typecheck web-bundle

typecheck: $(DEPS)
	npm run --silent typecheck

web-bundle: $(DEPS)
	npm run --silent build:web

# The programs embed the bundle; `make build` type-checks meanwhile.
native: web-bundle
	cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DZEPHION_WERROR=$(WERROR) $(CONFIGURE_FLAGS)
	cmake --build build -j $(JOBS)

# Same sources under AddressSanitizer and UBSan, for the C++ unit tests.
native-asan: web-bundle
	cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZEPHION_WERROR=$(WERROR) -DZEPHION_SANITIZE=ON -DZEPHION_BACKEND=OFF
	cmake --build build-asan -j $(JOBS)

build: native typecheck

# Installs and builds only what running needs: a first build/ leaves the tests out (they need
# the test packages); a build/ that `make test` configured keeps them.
run:
	$(MAKE) native DEPS=run-deps CONFIGURE_FLAGS="$(if $(wildcard build/CMakeCache.txt),,-DZEPHION_TESTS=OFF)"
	bash scripts/run-app.sh

# Builds the two trees at the same time and runs the suites side by side, the fuzz suite already
# during the build (scripts/run-tests.sh --build).
test: deps
	bash scripts/run-tests.sh --build

# The command core, `zephion --invoke` and the unit tests as Windows programs (mingw-w64),
# run under wine64 with the native commands checked against Windows-side fixtures.
test-windows:
	bash scripts/test-windows.sh

bench: build
	bash bench/run-all.sh

# libFuzzer targets, each until 10 million executions or its time bound (FUZZ_RUNS, FUZZ_SECONDS).
fuzz: deps
	bash scripts/fuzz.sh

# Release .deb packages in build-release/packages/ (program, and the backend when built).
package: web
	bash scripts/package.sh

format:
	find src tests bench fuzz -name '*.cpp' -o -name '*.h' | xargs clang-format -i

clean:
	rm -rf build build-asan build-release build-fuzz build-windows web/dist
