#!/usr/bin/env bash
# The browser build's libraries against the desktop's: the same two tools,
# compiled natively (Debian's libopenmpt, FreeType, GLU) and with emscripten
# (build-web/deps, from `make web-deps`), run on the same files:
#   - the music: every order change and the digest of the whole module's
#     mixed samples must be equal;
#   - the glyphs: every Windows-1252 glyph of the demo's face meshed by our
#     own glyph code: the same glyphs, call counts and vertices, exactly;
#     normals within 1e-6 (the two C libraries' hypot may differ in the last
#     bit, which shows where two nearly opposite edge normals cancel).
# Usage: tests/web/deps_match_native.sh [BUILD_WEB_DIR]
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/../.." && pwd)
WEB=${1:-$ROOT/build-web}
PREFIX=$WEB/deps/prefix
MODULE=$ROOT/assets/ru-rudad.it
FONT=/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-BoldOblique.ttf
NORMAL_TOLERANCE=1e-6

export NODE_PATH=/usr/share/nodejs
export NODE_OPTIONS="${NODE_OPTIONS:+$NODE_OPTIONS }--no-experimental-fetch"
unset EM_CACHE

for lib in libopenmpt.a libfreetype.a libglu_tess.a; do
  [ -f "$PREFIX/lib/$lib" ] || { echo "missing $PREFIX/lib/$lib: run make web-deps" >&2; exit 1; }
done

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

GLYPH_SOURCES=(tools/glyph_digest.cpp src/platform/glyphs/glyph_mesh.cpp
               src/platform/glyphs/outline_flattening.cpp src/platform/glyphs/windows_1252.cpp)
CXXFLAGS=(-std=c++17 -O2 -Wall -Wextra -DROZEVA_GL_DIRECT -Isrc)
# NODERAWFS: the wasm programs read the real files, like the native ones.
EMFLAGS=(-sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1)

cd "$ROOT"
c++ "${CXXFLAGS[@]}" tools/module_digest.cpp $(pkg-config --cflags --libs libopenmpt) -o "$WORK/module_native"
em++ "${CXXFLAGS[@]}" -fexceptions -I"$PREFIX/include" tools/module_digest.cpp "$PREFIX/lib/libopenmpt.a" \
  "${EMFLAGS[@]}" -sDISABLE_EXCEPTION_CATCHING=0 -o "$WORK/module_wasm.js"
c++ "${CXXFLAGS[@]}" $(pkg-config --cflags freetype2) "${GLYPH_SOURCES[@]}" \
  $(pkg-config --libs freetype2) -lGLU -lGL -o "$WORK/glyphs_native"
em++ "${CXXFLAGS[@]}" -I"$PREFIX/include" -I"$PREFIX/include/freetype2" "${GLYPH_SOURCES[@]}" \
  "$PREFIX/lib/libfreetype.a" "$PREFIX/lib/libglu_tess.a" "${EMFLAGS[@]}" -o "$WORK/glyphs_wasm.js"

failed=0

"$WORK/module_native" "$MODULE" > "$WORK/music.native"
node "$WORK/module_wasm.js" "$MODULE" > "$WORK/music.wasm"
if cmp -s "$WORK/music.native" "$WORK/music.wasm"; then
  echo "music: same order changes and samples ($(grep -c '^order' "$WORK/music.native") orders;" \
       "$(tail -n 1 "$WORK/music.native"))"
else
  echo "music: DIFFERENT"; diff "$WORK/music.native" "$WORK/music.wasm" | head -n 20
  failed=1
fi

"$WORK/glyphs_native" "$FONT" --calls > "$WORK/glyphs.native"
node "$WORK/glyphs_wasm.js" "$FONT" --calls > "$WORK/glyphs.wasm"
# Glyph lines without their digest, vertices: exact; normals: within tolerance.
if awk -v tol="$NORMAL_TOLERANCE" '
    NR == FNR { a[FNR] = $0; n = FNR; next }
    {
      m = FNR
      if (FNR > n) { bad++; next }
      split(a[FNR], x, " "); split($0, y, " ")
      if ($1 == "n") {
        for (i = 2; i <= 4; i++) {
          d = x[i] - y[i]; if (d < 0) d = -d
          if (d > worst) worst = d
          if (x[i] != y[i]) inexact++
          if (d > tol || x[1] != "n") bad++
        }
        normals++
      } else if ($1 == "code") {
        g = a[FNR]; sub(/ [0-9a-f]+$/, "", g); line = $0; sub(/ [0-9a-f]+$/, "", line)
        if (g != line) bad++
        glyphs++
        if (a[FNR] != $0) differing++
      } else if ($1 == "meshed") {
        split(a[FNR], s, ","); split($0, t, ",")
        if (s[1] != t[1]) bad++
      } else if (a[FNR] != $0) bad++
    }
    END {
      if (m != n) bad++
      printf "glyphs: %d meshed, %d with other bits; %d normals, %d of their components inexact, largest difference %g\n",
             glyphs, differing, normals, inexact, worst
      exit bad > 0
    }' "$WORK/glyphs.native" "$WORK/glyphs.wasm"; then
  :
else
  echo "glyphs: DIFFERENT beyond the tolerance"; diff "$WORK/glyphs.native" "$WORK/glyphs.wasm" | head -n 20
  failed=1
fi

printf 'wasm sizes: module_digest %s bytes, glyph_digest %s bytes\n' \
  "$(stat -c %s "$WORK/module_wasm.wasm")" "$(stat -c %s "$WORK/glyphs_wasm.wasm")"
exit $failed
