#!/usr/bin/env bash
# `make test`: set-up, the check build, its tests, then the ThreadSanitizer build of the path tests and their run.
# Prints the time of each step and the number of test cases run at its end.
set -uo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
JOBS=${JOBS:-$(nproc)}
export ALSOFT_DRIVERS=${ALSOFT_DRIVERS:-null}
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen}
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
TSAN_PATH_TESTS=${TSAN_PATH_TESTS:-ZelkorPathTests}
RESULTS=build/check/tests/results
TSAN_RESULTS=build/tsan/tests/results

names=()
seconds=()
failed=()
# Runs one step and keeps its time. A failed set-up or build ends the run; failed tests are reported at the end,
# after the other steps have run.
step() {
    local name=$1 fatal=$2; shift 2
    local start=$SECONDS
    echo "== $name"
    "$@"
    local rc=$?
    names+=("$name")
    seconds+=($((SECONDS - start)))
    if [ $rc -ne 0 ]; then
        echo "== $name failed (exit $rc)"
        failed+=("$name")
        if [ "$fatal" = fatal ]; then
            summary
            exit $rc
        fi
    fi
}

# Sums the GoogleTest result files of a folder: cases run, failed, disabled.
count_cases() {
    cat "$1"/*.xml 2>/dev/null | grep -o '<testsuites [^>]*>' | awk '
        { for (i = 1; i <= NF; i++) { split($i, kv, "="); gsub(/"/, "", kv[2]);
          if (kv[1] == "tests") t += kv[2]; if (kv[1] == "failures") f += kv[2]; if (kv[1] == "disabled") d += kv[2] } }
        END { printf "%d cases, %d failed, %d disabled\n", t, f, d }'
}

summary() {
    echo "== Time of each step"
    local total=0
    for i in "${!names[@]}"; do
        printf '%-34s %4d min %02d s\n' "${names[$i]}" $((seconds[$i] / 60)) $((seconds[$i] % 60))
        total=$((total + seconds[$i]))
    done
    printf '%-34s %4d min %02d s\n' "total" $((total / 60)) $((total % 60))
    [ -d "$RESULTS" ] && echo "GoogleTest cases in the check build: $(count_cases "$RESULTS")"
    [ -d "$TSAN_RESULTS" ] && echo "GoogleTest cases under ThreadSanitizer: $(count_cases "$TSAN_RESULTS")"
}

check_build() {
    cmake --preset check >/dev/null && cmake --build --preset check -j "$JOBS"
}
check_tests() {
    rm -rf "$RESULTS"
    (cd build/check && ctest --output-on-failure -j "$JOBS")
}
tsan_build() {
    cmake --preset tsan >/dev/null && cmake --build --preset tsan -j "$JOBS" --target $TSAN_PATH_TESTS
}
# The path thread's and the movement's tests under ThreadSanitizer: only their own binary (and the engine library
# it links) is built in that configuration. Each binary's cases are shared out to JOBS processes run side by side.
tsan_tests() {
    rm -rf "$TSAN_RESULTS"
    local t shard pids rc=0
    for t in $TSAN_PATH_TESTS; do
        pids=()
        for ((shard = 0; shard < JOBS; shard++)); do
            (cd build/tsan/tests && GTEST_TOTAL_SHARDS=$JOBS GTEST_SHARD_INDEX=$shard \
                GTEST_OUTPUT="xml:results/$t.$shard.xml" \
                TSAN_OPTIONS="suppressions=$ROOT/tests/tsan.supp halt_on_error=1 second_deadlock_stack=1" \
                ./"$t" --gtest_brief=1) &
            pids+=($!)
        done
        for shard in "${pids[@]}"; do
            wait "$shard" || rc=1
        done
    done
    return $rc
}

step "set-up" fatal scripts/install-deps.sh
step "check build" fatal check_build
step "tests" go-on check_tests
step "ThreadSanitizer build" fatal tsan_build
step "ThreadSanitizer tests" go-on tsan_tests
summary
if [ ${#failed[@]} -ne 0 ]; then
    echo "== failed: ${failed[*]}"
    exit 1
fi
