# The two commands of the README: `make run` and `make test`. Both set up a fresh machine first.
# Every build step skips its work when its inputs have not changed, so on a built tree `make run`
# goes straight to the window.
.PHONY: all bootstrap build web host sanitize run test lint format bench screenshots print-pictures clean

all: build

bootstrap:
	@scripts/bootstrap.sh

# Two builds of the client: web/dist (embedded into the host) and build/web-local (served by the
# development server to browsers). scripts/build-web.sh skips an unchanged build and replaces
# its output folder only when the build succeeded.
# (`npm run build` and `npm run build:local` do the same.)
web: bootstrap
	@scripts/build-web.sh web/dist
	@scripts/build-web.sh build/web-local --mode same-origin

# Configured once; afterwards ninja re-runs cmake itself when a CMakeLists.txt changes.
# VELKOR_CMAKE_PRESET=ci (what .ci/run uses) keeps line tables only instead of full debug
# information: the same code and warnings at about two thirds of the compile time.
VELKOR_CMAKE_PRESET ?= default
export VELKOR_CMAKE_PRESET
build/.configured: CMakePresets.json | bootstrap
	cmake --preset $(VELKOR_CMAKE_PRESET)
	@touch $@

# The host embeds web/dist, so the client is built first.
host: web build/.configured
	cmake --build --preset $(VELKOR_CMAKE_PRESET)

build: host

# The C++ tests (host core and development server) once more under the address and
# undefined-behaviour sanitizers, in their own tree (build-sanitize): only the test executables
# and what they run, never the Qt shell. Its preset names the targets.
build-sanitize/.configured: CMakePresets.json | bootstrap
	cmake --preset ci-sanitize
	@touch $@

sanitize: build-sanitize/.configured
	cmake --build --preset ci-sanitize

run: build
	@scripts/run.sh

# scripts/test.sh builds the sanitizer tree itself, beside the suites that run before its own.
test: build
	scripts/test.sh

lint: bootstrap
	npm run lint
	scripts/lint-cpp.sh
	python3 scripts/server-include-cycles.py server/src

bench: build
	scripts/bench.sh

# The README's pictures (docs/screenshots) from the real build and the demo data.
screenshots: build
	npx playwright test --config web/tests/screenshots/playwright.config.ts

# Pictures of the printed documents (docs/printing) drawn by the real host.
print-pictures: build
	scripts/print-pictures.sh

clean:
	rm -rf build build-sanitize web/dist
