# FreeType with TrueType outlines only: the base, sfnt, truetype and the
# smooth renderer; no compressed fonts (zlib, LZW, bzip2), no PNG, HarfBuzz
# or Brotli. Sourced by scripts/build-web-deps.sh.
FREETYPE_BASE=(ftsystem ftinit ftdebug ftbase ftbbox ftbitmap ftglyph ftmm)
FREETYPE_MODULES=(sfnt/sfnt truetype/truetype smooth/smooth)

build_freetype() {
  local src out inc obj=() f
  src=$(source_dir freetype)
  out=$DEPS/build/freetype
  inc=$out/include
  rm -rf "$out" && mkdir -p "$out"
  cp -r "$src/include" "$inc"
  sed -i -E 's@^#define (FT_CONFIG_OPTION_USE_(ZLIB|LZW))$@/* #undef \1: no compressed fonts here */@' \
    "$inc/freetype/config/ftoption.h"
  cat > "$inc/freetype/config/ftmodule.h" <<'MODULES'
/* The modules of this build: TrueType outlines and the smooth renderer. */
FT_USE_MODULE( FT_Driver_ClassRec, tt_driver_class )
FT_USE_MODULE( FT_Module_Class, sfnt_module_class )
FT_USE_MODULE( FT_Renderer_Class, ft_smooth_renderer_class )
MODULES
  for f in "${FREETYPE_BASE[@]/#/base/}" "${FREETYPE_MODULES[@]}"; do
    obj+=("$out/$(basename "$f").o")
    emcc -O2 -DFT2_BUILD_LIBRARY -I"$inc" -c "$src/src/$f.c" -o "${obj[-1]}" &
    [ "$(jobs -rp | wc -l)" -ge "$JOBS" ] && wait -n
  done
  wait
  emar rcs "$PREFIX/lib/libfreetype.a" "${obj[@]}"
  rm -rf "$PREFIX/include/freetype2" && cp -r "$inc" "$PREFIX/include/freetype2"
}
