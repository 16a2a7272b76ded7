# The two commands of the project: `make run` and `make test`.
JOBS ?= $(shell nproc)

.PHONY: run test deps release check bench clean

deps:
	@scripts/install-deps.sh

release: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)

check: deps
	@cmake --preset check >/dev/null
	@cmake --build --preset check -j $(JOBS)

run: release
	@if [ -x build/release/bin/game ]; then \
		cd build/release/bin && ./game; \
	else \
		echo "Everything built into build/release/bin; the game program itself is not built yet."; \
	fi

test: check
	@cd build/check && ALSOFT_DRIVERS=$${ALSOFT_DRIVERS:-null} SDL_VIDEODRIVER=$${SDL_VIDEODRIVER:-offscreen} \
		ctest --output-on-failure -j $(JOBS)

bench: release
	@cmake --build --preset release --target benchmarks -j $(JOBS)
	@for b in build/release/bench/*_bench; do echo "== $$b"; $$b; done

clean:
	rm -rf build
