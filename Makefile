# lumirose: `make run` plays the game, `make test` runs the whole suite, `make bench` the benchmarks.
BUILD ?= build
TYPE ?= Release
JOBS ?= $(shell nproc)

.PHONY: all deps configure build run test bench debug clean scenefmt

all: build

deps:
	@./scripts/deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=$(TYPE) > /dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/lumirose $(ARGS)

test: build
	cd $(BUILD) && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ctest --output-on-failure -j $(JOBS) --timeout 600

bench: build
	./$(BUILD)/lumirose_bench $(ARGS)

# Writes the scene and template files in their one layout (the tests check it).
SCENE_FILES = resources/Scenes resources/Prefabs tests/engine/fixtures/Scenes tests/engine/fixtures/Prefabs
scenefmt: build
	./$(BUILD)/lumirose_scenefmt --exclude LoaderBroken.json --exclude Broken.json $(SCENE_FILES)

debug:
	@$(MAKE) build BUILD=build-debug TYPE=Debug

clean:
	rm -rf $(BUILD) build-debug
