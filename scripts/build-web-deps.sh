#!/usr/bin/env bash
# Builds the third-party libraries of the browser build with Debian's
# emscripten, from Debian bookworm's own source packages:
#   libopenmpt (C API, IT playback, no external decoders),
#   FreeType (TrueType outlines only, no zlib/png/bzip2/brotli/harfbuzz),
#   the GLU tessellator (libglu's libtess, as C).
# Result: build-web/deps/prefix/{include,lib}. Every step leaves a stamp, so
# a second run does nothing. Usage: scripts/build-web-deps.sh [BUILD_WEB_DIR]
#
# Sources come through a private apt set-up inside the build folder: the
# deb-src lines are derived from this system's own apt sources, so no mirror
# is named here, apt checks their signatures with the system keyring, and the
# system's own apt state stays untouched.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
WEB=$(mkdir -p "${1:-$ROOT/build-web}" && cd "${1:-$ROOT/build-web}" && pwd)
DEPS=$WEB/deps
PREFIX=$DEPS/prefix
JOBS=${JOBS:-2}

# The exact bookworm versions; the native build links the same ones, so the
# browser's music and glyphs can be compared with the desktop's.
declare -A PINNED=(
  [libopenmpt]=0.6.9-1
  [freetype]=2.12.1+dfsg-5+deb12u4
  [libglu]=9.0.2-1.1
)

# Debian's emscripten (about 800 MB installed) is kept out of the native
# dependencies; this script installs it on its own.
install_tools() {
  local wanted=(emscripten dpkg-dev make) missing=()
  for p in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  echo "installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# Emscripten's packaged node tools find their modules only through NODE_PATH;
# its cache ships prebuilt and frozen, so EM_CACHE stays unset.
export NODE_PATH=/usr/share/nodejs
# Its 3.1.6 output loads the .wasm with fetch() wherever fetch exists, and
# node's fetch takes no file paths: configure's test programs would fail.
export NODE_OPTIONS="${NODE_OPTIONS:+$NODE_OPTIONS }--no-experimental-fetch"
unset EM_CACHE

# Downloads run as the caller: apt's own _apt user may not enter the build
# folder.
APT=$DEPS/apt
apt_private() {
  apt-get -q \
    -o Dir::Etc::sourcelist="$APT/sources.list" \
    -o Dir::Etc::sourceparts="$APT/sources.list.d" \
    -o Dir::State="$APT/state" \
    -o Dir::Cache="$APT/cache" \
    -o APT::Sandbox::User="$(id -un)" \
    "$@"
}

# deb-src entries for the same archives, suites and keys as the system's
# binary entries (deb822 .sources files and one-line lists alike).
write_source_list() {
  rm -rf "$APT/sources.list.d"
  mkdir -p "$APT/sources.list.d" "$APT/state/lists/partial" "$APT/cache/archives/partial"
  : > "$APT/sources.list"
  local f n=0
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    n=$((n + 1))
    sed -E 's/^Types:.*/Types: deb-src/' "$f" > "$APT/sources.list.d/system-$n.sources"
  done
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    sed -nE 's/^[[:space:]]*deb[[:space:]]+/deb-src /p' "$f" >> "$APT/sources.list"
  done
  if [ ! -s "$APT/sources.list" ] && [ $n -eq 0 ]; then
    echo "no apt sources found on this system" >&2
    exit 1
  fi
}

fetch_sources() {
  local missing=() pkg
  for pkg in "${!PINNED[@]}"; do
    [ -f "$DEPS/src/$pkg.stamp" ] || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  write_source_list
  apt_private update
  mkdir -p "$DEPS/src"
  for pkg in "${missing[@]}"; do
    (cd "$DEPS/src" && apt_private source "$pkg=${PINNED[$pkg]}") || unpack_upstream_only "$pkg"
    local dir
    dir=$(cd "$DEPS/src" && ls -d "$pkg"-*/ | head -n 1)
    echo "${dir%/}" > "$DEPS/src/$pkg.stamp"
  done
}

# Some mirrors lack a package's Debian diff (libglu's diff.gz answers 404 on
# ours). The upstream tarball that did arrive was checked by apt against the
# signed index; check it again against the .dsc and unpack it on its own.
unpack_upstream_only() {
  local pkg=$1 dsc tarball sum
  dsc=$DEPS/src/${pkg}_${PINNED[$pkg]#*:}.dsc
  [ -f "$dsc" ] || { echo "$pkg: no .dsc fetched" >&2; exit 1; }
  tarball=$(awk '/^Checksums-Sha256:/ {on=1; next} /^[^ ]/ {on=0} on && $3 ~ /\.orig\.tar\./ {print $3}' "$dsc")
  sum=$(awk -v f="$tarball" '/^Checksums-Sha256:/ {on=1; next} /^[^ ]/ {on=0} on && $3 == f {print $1}' "$dsc")
  [ -n "$tarball" ] && [ -f "$DEPS/src/$tarball" ] || { echo "$pkg: upstream tarball missing" >&2; exit 1; }
  echo "$sum  $DEPS/src/$tarball" | sha256sum -c --quiet
  echo "warning: $pkg: Debian's changes unavailable, building upstream $tarball as it is" >&2
  local dir=$DEPS/src/$pkg-${PINNED[$pkg]%-*}
  mkdir -p "$dir"
  tar -xf "$DEPS/src/$tarball" -C "$dir" --strip-components=1
}

source_dir() { echo "$DEPS/src/$(cat "$DEPS/src/$1.stamp")"; }

timed() {
  local name=$1; shift
  local start=$SECONDS
  "$@"
  echo "$name built in $((SECONDS - start)) s" | tee -a "$DEPS/build-times.txt"
}

install_tools
mkdir -p "$PREFIX/include" "$PREFIX/lib"
fetch_sources
for lib in glu_tess freetype openmpt; do
  [ -f "$DEPS/$lib.built" ] && continue
  # shellcheck source=/dev/null
  source "$ROOT/scripts/web-deps/$lib.sh"
  timed "$lib" "build_$lib"
  touch "$DEPS/$lib.built"
done
ls -l "$PREFIX/lib"
