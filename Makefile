# The two commands of the README: `make run` and `make test`. Both set up a fresh machine first.
.PHONY: all bootstrap build web host run test lint format bench clean

all: build

bootstrap:
	@scripts/bootstrap.sh

web: bootstrap
	npm run build
	npm run build:local

# The host embeds web/dist, so the client is built first.
host: bootstrap web
	cmake --preset default
	cmake --build --preset default

build: host

run: build
	scripts/run.sh

test: build
	scripts/test.sh

lint: bootstrap
	npm run lint
	scripts/lint-cpp.sh

bench: build
	scripts/bench.sh

clean:
	rm -rf build web/dist
