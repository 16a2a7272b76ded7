# The two commands of the project: `make run` and `make test`.
JOBS ?= $(shell nproc)

.PHONY: run test deps release check tsan bench fuzz clean

deps:
	@scripts/install-deps.sh

release: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)

check: deps
	@cmake --preset check >/dev/null
	@cmake --build --preset check -j $(JOBS)

# The program runs from its own layout (see Game/CMakeLists.txt): the engine finds Data/ two folders above it.
run: release
	@if [ -x build/release/run/Game/bin/game ]; then \
		cd build/release/run/Game/bin && ./game; \
	else \
		echo "build/release/run/Game/bin/game is missing: the game program was not built."; exit 1; \
	fi

# Set-up, the check build and its tests, the ThreadSanitizer build and run of the path tests; the time of each
# step at the end (scripts/run-tests.sh).
test:
	@JOBS=$(JOBS) scripts/run-tests.sh

TSAN_ENV = ALSOFT_DRIVERS=$${ALSOFT_DRIVERS:-null} SDL_VIDEODRIVER=$${SDL_VIDEODRIVER:-offscreen} \
	TSAN_OPTIONS="suppressions=$(CURDIR)/tests/tsan.supp halt_on_error=1 second_deadlock_stack=1"

# The path-finding benchmark reads its grid maps from BENCH_MAPS.
BENCH_MAPS ?= ../shared/bench-maps
# The tests of code that runs on several threads, built and run under ThreadSanitizer. Libraries built without it
# (OpenAL, Mesa, SDL) are suppressed in tests/tsan.supp: their own threads are invisible to it.
TSAN_TESTS ?= *Thread*:*Sync*:*Event*:*Mutex*:*Message*:*Input*:*Cursor*:*Sound*:*Music*:*Path*:*Video*:*Graph*:*Movable*:*Movement*:*Detour*
# The game's end-to-end tests (the program itself, whole frames, levels and menus) run after them, one binary at a
# time, each with its children, within TSAN_GAME_LIMIT. The table of campaign levels plays half a minute of each level
# with the whole of the data, one to two minutes a level under ThreadSanitizer on a busy machine: it runs apart, last,
# within the longer TSAN_LEVELS_LIMIT and naming each level as it ends, so that a slow run shows it goes on.
TSAN_GAME_TESTS ?= GameTests GameMenusTests
TSAN_LEVELS = EveryLevel/CampaignLevelTest.*
TSAN_GAME_LIMIT ?= 40m
TSAN_LEVELS_LIMIT ?= 150m
TSAN_GAME_ENV = $(TSAN_ENV) SDL_AUDIODRIVER=dummy VARDANE_SOURCE_DIR=$(CURDIR)
tsan: deps
	@cmake --preset tsan >/dev/null
	@cmake --build --preset tsan -j $(JOBS)
	@for t in build/tsan/tests/*Tests; do case $$(basename $$t) in $(foreach g,$(TSAN_GAME_TESTS),$(g)|) -) continue;; esac; \
		echo "== $$(basename $$t) under ThreadSanitizer"; \
		(cd build/tsan/tests && $(TSAN_GAME_ENV) ./$$(basename $$t) --gtest_brief=1 --gtest_filter='$(TSAN_TESTS)') || exit 1; done
	@for t in $(TSAN_GAME_TESTS); do echo "== $$t under ThreadSanitizer"; \
		(cd build/tsan/tests && $(TSAN_GAME_ENV) timeout $(TSAN_GAME_LIMIT) ./$$t --gtest_brief=1 \
			--gtest_filter='-$(TSAN_LEVELS)') || { echo "$$t failed or ran past $(TSAN_GAME_LIMIT)"; exit 1; }; done
	@echo "== GameTests' campaign levels under ThreadSanitizer"
	@(cd build/tsan/tests && $(TSAN_GAME_ENV) timeout $(TSAN_LEVELS_LIMIT) ./GameTests --gtest_filter='$(TSAN_LEVELS)' \
		--gtest_print_time=1) || { echo "the campaign levels failed or ran past $(TSAN_LEVELS_LIMIT)"; exit 1; }

bench: release
	@cmake --build --preset release --target benchmarks -j $(JOBS)
	@for b in build/release/bench/*_bench build/release/bench/*/bin/*_bench; do echo "== $$b"; \
		case $$b in *path_finder_bench|*path_thread_bench) $$b "$(BENCH_MAPS)";; *) $$b;; esac; done

# Builds the fuzz targets with clang's libFuzzer and runs each for FUZZ_SECONDS, starting from its seed corpus.
# New inputs and any finding go to build/fuzz/work/<target>/.
FUZZ_SECONDS ?= 60
fuzz: deps
	@CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=Release -DVARDANE_FUZZ=ON >/dev/null
	@cmake --build build/fuzz --target fuzzers -j $(JOBS)
	@while IFS=: read -r fuzzer corpus; do \
		mkdir -p build/fuzz/work/$$fuzzer; \
		echo "== $$fuzzer ($(FUZZ_SECONDS) s)"; \
		ALSOFT_DRIVERS=null build/fuzz/fuzz/$$fuzzer -max_total_time=$(FUZZ_SECONDS) \
			-artifact_prefix=build/fuzz/work/$$fuzzer/ build/fuzz/work/$$fuzzer $$corpus </dev/null \
			>build/fuzz/work/$$fuzzer.log 2>&1 || { tail -40 build/fuzz/work/$$fuzzer.log; exit 1; }; \
		grep -E "^Done|#[0-9]+.*DONE" build/fuzz/work/$$fuzzer.log | tail -1; \
	done < build/fuzz/fuzz/fuzzers.txt

clean:
	rm -rf build
