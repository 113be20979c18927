# lumirose: `make run` plays the game, `make test` runs the whole suite, `make bench` the benchmarks.
BUILD ?= build
TYPE ?= Release
JOBS ?= $(shell nproc)

.PHONY: all deps configure build run test bench debug clean scenefmt server ranking-server ranking-server-stop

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

# The reference server of the maker's API and the master data, on 127.0.0.1:8080 (see README).
SERVER_DATA ?= $(BUILD)/server-data
server: build
	@mkdir -p $(SERVER_DATA)
	./$(BUILD)/lumirose-server --db $(SERVER_DATA)/lumirose-server.sqlite3 --master resources/Texts/Master $(ARGS)

# The online ranking store (Parse Server on PostgreSQL) on loopback; prints the settings to use.
ranking-server:
	@scripts/parse-server.sh start $(BUILD)/ranking-server
ranking-server-stop:
	@scripts/parse-server.sh stop $(BUILD)/ranking-server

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
