# libopenmpt as a static library for its C API: no external decoders
# (zlib, mpg123, ogg/vorbis, FLAC, sndfile) and no players or tests.
# Exceptions are libopenmpt's error path, so they are compiled in.
# Sourced by scripts/build-web-deps.sh.
OPENMPT_DISABLED=(
  --disable-shared --enable-static
  --disable-openmpt123 --disable-examples --disable-tests --disable-doxygen-doc
  --without-zlib --without-mpg123 --without-ogg --without-vorbis --without-vorbisfile
  --without-portaudio --without-portaudiocpp --without-pulseaudio --without-sdl2
  --without-sndfile --without-flac
)

build_openmpt() {
  local src out
  src=$(source_dir libopenmpt)
  out=$DEPS/build/openmpt
  rm -rf "$out" && mkdir -p "$out" "$PREFIX/include/libopenmpt"
  (cd "$out" &&
    emconfigure "$src/configure" "${OPENMPT_DISABLED[@]}" \
      CXXFLAGS="-O2 -fexceptions" CFLAGS="-O2" PKG_CONFIG=false > configure.log &&
    emmake make -j"$JOBS" libopenmpt.la > make.log)
  cp "$out/.libs/libopenmpt.a" "$PREFIX/lib/"
  cp "$src"/libopenmpt/libopenmpt.h "$src"/libopenmpt/libopenmpt_config.h \
    "$src"/libopenmpt/libopenmpt_version.h "$src"/libopenmpt/libopenmpt_stream_callbacks_*.h \
    "$PREFIX/include/libopenmpt/"
}
