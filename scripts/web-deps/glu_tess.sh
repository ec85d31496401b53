# The GLU tessellator alone: libglu's src/libtess, compiled as C, with
# libglu's own <GL/glu.h> (emscripten's sysroot has another one; ours comes
# first on the include path). Sourced by scripts/build-web-deps.sh.
build_glu_tess() {
  local src out obj=() f
  src=$(source_dir libglu)
  out=$DEPS/build/glu_tess
  rm -rf "$out" && mkdir -p "$out" "$PREFIX/include/GL"
  for f in "$src"/src/libtess/*.c; do
    # priorityq.c includes the heap's .c itself
    [ "$(basename "$f")" = priorityq-heap.c ] && continue
    obj+=("$out/$(basename "${f%.c}").o")
    emcc -O2 -I"$src/include" -I"$src/src/include" -c "$f" -o "${obj[-1]}" &
    [ "$(jobs -rp | wc -l)" -ge "$JOBS" ] && wait -n
  done
  wait
  emar rcs "$PREFIX/lib/libglu_tess.a" "${obj[@]}"
  cp "$src/include/GL/glu.h" "$PREFIX/include/GL/glu.h"
}
