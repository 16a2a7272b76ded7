#!/usr/bin/env bash
# Fails when a file includes a header of a layer above its own. The layers, lowest first:
#   Platform < Zelkor/core < Zelkor/scene < Zelkor/units < Zelkor/game < Zelkor/level < Zelkor/engine, Zelkor/api
#   < Zelkor/world < Components, RenderEngine < Game
# An upward include that the design needs is listed in scripts/layers-allowed.txt ("file header" per line, under a
# comment that gives the reason); an entry that no longer matches an include fails too, so the list only shrinks.
set -eu
cd "$(dirname "$0")/.."
allowed=scripts/layers-allowed.txt
folders=()
for folder in Platform Zelkor Components RenderEngine Game; do
    [ -d "$folder" ] && folders+=("$folder")
done
grep -rnE --include='*.cpp' --include='*.h' --include='*.hpp' --include='*.inl' --include='*.c' \
    '^\s*#\s*include\s*"' "${folders[@]}" |
    awk -v allowed="$allowed" '
    function layer(path) {
        if (path ~ /^Platform\//) return 0
        if (path ~ /^Zelkor\/core\//) return 1
        if (path ~ /^Zelkor\/scene\//) return 2
        if (path ~ /^Zelkor\/units\//) return 3
        if (path ~ /^Zelkor\/game\//) return 4
        if (path ~ /^Zelkor\/level\//) return 5
        if (path ~ /^Zelkor\/(engine|api)\//) return 6
        if (path ~ /^Zelkor\/world\//) return 7
        if (path ~ /^(Components|RenderEngine)\//) return 8
        if (path ~ /^Game\//) return 9
        return -1
    }
    BEGIN {
        while ((getline line < allowed) > 0) {
            sub(/#.*/, "", line)
            n = split(line, f, /[ \t]+/)
            key = ""
            for (i = 1; i <= n; ++i) if (f[i] != "") key = key == "" ? f[i] : key " " f[i]
            if (key != "") { allow[key] = 1; used[key] = 0 }
        }
    }
    {
        file = $0; sub(/:.*/, "", file)
        header = $0; sub(/^[^"]*"/, "", header); sub(/".*/, "", header)
        from = layer(file); to = layer(header)
        if (from < 0 || to < 0 || to <= from) next
        key = file " " header
        if (key in allow) { used[key] = 1; next }
        print "upward include: " file " -> " header
        bad = 1
    }
    END {
        for (key in used) if (!used[key]) { print "stale entry in " allowed ": " key; bad = 1 }
        if (bad) {
            print "Includes go down the layers only (see scripts/check-layers.sh); pass an upward need through an"
            print "interface the lower layer owns, or list it with its reason in " allowed "."
            exit 1
        }
        print "Every include goes down the layers."
    }'
