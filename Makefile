# lumirose: `make run` plays the game, `make test` runs the whole suite, `make bench` the benchmarks.
BUILD ?= build
TYPE ?= Release
JOBS ?= $(shell nproc)

.PHONY: all deps configure build run test bench debug clean scenefmt format check-format check-window check-asan fuzz fuzz-run monkey server ranking-server ranking-server-stop package bench-board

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

# The Debian packages lumirose_<version>_<arch>.deb and lumirose-server_<version>_<arch>.deb, in $(BUILD)/packages.
package: build
	@rm -f $(BUILD)/packages/*.deb
	@cd $(BUILD) && cpack --config CPackConfig.cmake > cpack.log || { cat cpack.log; exit 1; }
	@ls -1 $(BUILD)/packages/*.deb

# The sources keep the layout of .clang-format: check-format fails on a file that departs, format rewrites.
SOURCES = $(shell find src -name '*.cpp' -o -name '*.h')
format: deps
	@clang-format -i $(SOURCES)
check-format: deps
	@clang-format --dry-run --Werror $(SOURCES) && echo "check-format: $(words $(SOURCES)) files keep the layout"

# The end-to-end scripts that cover every screen, played again in a real window under Xvfb; each
# window screenshot is compared with the headless one of the same frame (tests/window/run.sh).
WINDOW_SCRIPTS = tests/e2e/first_run.script tests/e2e/gacha.script tests/e2e/members.script \
	tests/e2e/shop.script tests/e2e/menu_account.script tests/e2e/dialogs.script tests/e2e/controller.script
check-window: build
	@tests/window/run.sh $(CURDIR)/$(BUILD)/lumirose $(CURDIR)/$(BUILD)/lumirose_shotcompare $(CURDIR)/$(BUILD)/window-out $(WINDOW_SCRIPTS)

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

# The online board with 1,000,000 scores and 200 clients at once, on loopback (about two minutes).
bench-board:
	bench/parse-board.sh $(BUILD)/bench-board

# Writes the scene and template files in their one layout (the tests check it).
SCENE_FILES = resources/Scenes resources/Prefabs tests/engine/fixtures/Scenes tests/engine/fixtures/Prefabs
scenefmt: build
	./$(BUILD)/lumirose_scenefmt --exclude LoaderBroken.json --exclude Broken.json $(SCENE_FILES)

debug:
	@$(MAKE) build BUILD=build-debug TYPE=Debug

# The whole suite under AddressSanitizer + UndefinedBehaviorSanitizer, in its own build folder.
ASAN_BUILD ?= build-asan
SANITIZER_ENV = ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitizers/lsan.supp:print_suppressions=0 \
	UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
check-asan: deps
	@cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMIROSE_SANITIZE=ON > /dev/null
	@$(SANITIZER_ENV) cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && $(SANITIZER_ENV) SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
		ctest --output-on-failure -j $(JOBS) --timeout 1800

# libFuzzer builds of tests/fuzz (clang); `make fuzz-run FUZZ_SECONDS=60` runs each target that long.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
fuzz: deps
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=Release -DLUMIROSE_FUZZ=ON > /dev/null
	@$(SANITIZER_ENV) cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_text_envelope fuzz_master_table fuzz_master_cipher fuzz_scene_loader fuzz_script_parser fuzz_tiled_map fuzz_text_rules
fuzz-run: fuzz
	@./tests/fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

# A long monkey on every scene: make monkey EVENTS=100000 SEED=7
EVENTS ?= 100000
SEED ?= 1
monkey: build
	@for scene in $$(ls resources/Scenes/*.json | xargs -n1 basename | sed 's/\.json$$//'); do \
		SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ./$(BUILD)/lumirose_monkey --scene $$scene --events $(EVENTS) --seed $(SEED) \
			--script-out $(BUILD)/monkey-out/$$scene-$(SEED).script || exit 1; \
	done

clean:
	rm -rf $(BUILD) build-debug $(ASAN_BUILD) $(FUZZ_BUILD)
