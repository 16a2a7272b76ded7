#!/usr/bin/env bash
# The platform layer lives once in each process: the engine's shared library holds the whole of it, and no program,
# plug-in, library or test binary that links the engine's library defines a platform function or variable itself (a
# second copy would keep its own windows, message queues, input method and GL functions). Run by `make test` (CTest)
# on a build folder: scripts/check-platform-once.sh build/check
set -uo pipefail
BUILD=${1:?usage: check-platform-once.sh <build folder>}
ENGINE=$BUILD/bin/libZelkor.so
if [ ! -f "$ENGINE" ] || ! ls "$BUILD"/lib/libPlatform*.a >/dev/null 2>&1; then
    echo "check-platform-once: no engine library or platform libraries under $BUILD"
    exit 1
fi
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

# The strong global definitions of an object file, library or program, one name a line.
definitions() {
    nm -g --defined-only "$@" 2>/dev/null | awk 'NF >= 2 && $(NF - 1) ~ /^[TDBR]$/ { print $NF }' | sort -u
}

# The variables of a shared library that a program takes by copy relocation: the program holds the one copy that
# the library itself then uses, so they are no second copy.
copied() {
    readelf -rW "$1" 2>/dev/null | awk '$3 == "R_X86_64_COPY" { sub(/@.*/, "", $5); print $5 }' | sort -u
}

definitions "$BUILD"/lib/libPlatform*.a >"$WORK/platform"
nm -D --defined-only "$ENGINE" | awk 'NF >= 2 && $(NF - 1) ~ /^[TDBR]$/ { print $NF }' | sort -u >"$WORK/engine"
missing=$(comm -23 "$WORK/platform" "$WORK/engine" | wc -l)
if [ "$missing" -ne 0 ]; then
    echo "the engine's library lacks $missing of the platform's definitions, e.g.:"
    comm -23 "$WORK/platform" "$WORK/engine" | head -5
    exit 1
fi

folders=()
for folder in bin tests bench; do
    [ -d "$BUILD/$folder" ] && folders+=("$BUILD/$folder")
done
failed=0
checked=0
while IFS= read -r -d '' file; do
    [ "$file" -ef "$ENGINE" ] && continue
    readelf -d "$file" 2>/dev/null | grep -q 'NEEDED.*\[libZelkor\.so\]' || continue
    checked=$((checked + 1))
    copied "$file" >"$WORK/relocated"
    definitions "$file" | comm -12 - "$WORK/platform" | comm -23 - "$WORK/relocated" >"$WORK/copies"
    if [ -s "$WORK/copies" ]; then
        echo "$file defines $(wc -l <"$WORK/copies") of the platform's functions and variables itself, e.g.:"
        head -5 "$WORK/copies"
        failed=1
    fi
done < <(find "${folders[@]}" -type f \( -perm -u+x -o -name '*.so' -o -name '*.zp' \) -print0)

if [ "$checked" -eq 0 ]; then
    echo "check-platform-once: nothing under $BUILD links the engine's library"
    exit 1
fi
[ $failed -eq 0 ] && echo "the platform once: $checked programs, plug-ins and libraries link the engine's library and hold none of it"
exit $failed
