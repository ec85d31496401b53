#!/usr/bin/env bash
# Builds the third-party libraries of the browser build with Debian's
# emscripten, from Debian's own source packages at the versions the desktop
# build links on this release (so the browser's music and glyphs can be
# compared with the desktop's on Debian 12 and 13 alike):
#   libopenmpt (C API, IT playback, no external decoders),
#   FreeType (TrueType outlines only, no zlib/png/bzip2/brotli/harfbuzz),
#   the GLU tessellator (libglu's libtess, as C).
# Result: build-web/deps/prefix/{include,lib}. Every step leaves a stamp, so
# a second run does nothing (until the installed versions change).
# Usage: scripts/build-web-deps.sh [BUILD_WEB_DIR]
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

# Each source package with the -dev package the desktop build links; its
# version is read from the installed -dev package.
declare -A DEV_PACKAGE=(
  [libopenmpt]=libopenmpt-dev
  [freetype]=libfreetype-dev
  [libglu]=libglu1-mesa-dev
)
declare -A PINNED=()
FETCH_TRIES=3

# Debian's emscripten (about 800 MB installed) is kept out of the native
# dependencies; this script installs it on its own.
install_tools() {
  local wanted=(emscripten dpkg-dev make "${DEV_PACKAGE[@]}") missing=()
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
APT_PRIVATE=(
  -o Dir::Etc::sourcelist="$APT/sources.list"
  -o Dir::Etc::sourceparts="$APT/sources.list.d"
  -o Dir::State="$APT/state"
  -o Dir::Cache="$APT/cache"
  -o APT::Sandbox::User="$(id -un)"
)
apt_private() { apt-get -q "${APT_PRIVATE[@]}" "$@"; }
apt_cache_private() { apt-cache "${APT_PRIVATE[@]}" "$@"; }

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

pin_versions() {
  local pkg source version
  for pkg in "${!DEV_PACKAGE[@]}"; do
    read -r source version < <(dpkg-query -W -f='${source:Package} ${source:Version}\n' "${DEV_PACKAGE[$pkg]}")
    if [ "$source" != "$pkg" ] || [ -z "$version" ]; then
      echo "${DEV_PACKAGE[$pkg]} does not come from the source package $pkg here" >&2
      exit 1
    fi
    PINNED[$pkg]=$version
  done
  # Built for other versions (the system was upgraded): start again.
  local wanted
  wanted=$(for pkg in "${!PINNED[@]}"; do echo "$pkg=${PINNED[$pkg]}"; done | sort)
  if [ -f "$DEPS/versions" ] && [ "$(cat "$DEPS/versions")" != "$wanted" ]; then
    echo "the installed library versions changed: building the browser's libraries again"
    rm -rf "$DEPS/src" "$PREFIX" "$DEPS"/*.built
    mkdir -p "$PREFIX/include" "$PREFIX/lib"
  fi
  echo "$wanted" > "$DEPS/versions"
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
    fetch_source "$pkg"
    local dir
    dir=$(cd "$DEPS/src" && ls -d "$pkg"-*/ | head -n 1)
    echo "${dir%/}" > "$DEPS/src/$pkg.stamp"
  done
}

# Mirrors sometimes answer 404 for one file of a source package for a while
# (libglu's diff.gz, freetype's .dsc and .debian.tar.xz): try again, then
# build the upstream tarball alone if that much arrived.
fetch_source() {
  local pkg=$1 try
  for try in $(seq "$FETCH_TRIES"); do
    (cd "$DEPS/src" && apt_private source "$pkg=${PINNED[$pkg]}") && return 0
    [ "$try" -lt "$FETCH_TRIES" ] && sleep $((try * 5))
  done
  unpack_upstream_only "$pkg"
}

# The checksum of the upstream tarball comes from the signed source index
# (apt checked its signature), not from a .dsc that may be missing.
unpack_upstream_only() {
  local pkg=$1 version=${PINNED[$1]} tarball sum
  read -r sum tarball < <(apt_cache_private showsrc --only-source "$pkg" 2> /dev/null \
    | awk -v want="$version" '/^Version:/ {v=$2} /^Checksums-Sha256:/ {on=1; next} /^[^ ]/ {on=0}
                              on && v == want && $3 ~ /\.orig\.tar\./ {print $1, $3; exit}') || true
  if [ -z "$tarball" ] || [ ! -f "$DEPS/src/$tarball" ]; then
    echo "$pkg $version: the source could not be fetched from the configured Debian mirror" \
         "($FETCH_TRIES tries); check 'apt-get update' and run make web-deps again later" >&2
    exit 1
  fi
  echo "$sum  $DEPS/src/$tarball" | sha256sum -c --quiet
  echo "warning: $pkg: Debian's changes unavailable, building upstream $tarball as it is" >&2
  local dir=$DEPS/src/$pkg-${version%-*}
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
pin_versions
fetch_sources
for lib in glu_tess freetype openmpt; do
  [ -f "$DEPS/$lib.built" ] && continue
  # shellcheck source=/dev/null
  source "$ROOT/scripts/web-deps/$lib.sh"
  timed "$lib" "build_$lib"
  touch "$DEPS/$lib.built"
done
ls -l "$PREFIX/lib"
