#!/usr/bin/env bash
# The README's test command as a new user meets it: a root of the Debian
# release named (bookworm, Debian 12, by default; or trixie, Debian 13) made
# afresh for this run, where only scripts/install-deps.sh installs anything.
# After `make test` it builds the Debian package and has lintian check it
# (any error or warning fails the run). Then a second fresh root of the same
# release gets only that package, through apt, and the test's drivers: the
# installed program is checked there (tests/e2e/installed_program.sh) and
# removed again. The roots are deleted on every way out, also on failure or
# Ctrl+C.
#
# Usage: scripts/test-in-clean-root.sh [bookworm|trixie]
#
# ROZEVA_TEST_DEB=FILE skips the build root and puts FILE through the second
# root alone (a package made elsewhere, or one broken on purpose; it must be
# built for the release named).
#
# Needs root (mmdebstrap --mode=root, chroot). Work space: ROZEVA_ROOT_PARENT
# (default /var/tmp), about 4 GB.
set -euo pipefail

checkout=$(cd "$(dirname "$0")/.." && pwd)
readonly suite=${1:-bookworm}
case $suite in
  bookworm | trixie) ;;
  *) echo "usage: $0 [bookworm|trixie]" >&2; exit 2 ;;
esac
readonly inside=/src/rozeva   # where the checkout lands in the build root

if [ "$(id -u)" -ne 0 ]; then exec sudo -- "$0" "$@"; fi

if ! command -v mmdebstrap > /dev/null; then
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends mmdebstrap
fi

given_deb=
if [ -n "${ROZEVA_TEST_DEB:-}" ]; then given_deb=$(realpath "$ROZEVA_TEST_DEB"); fi
# The package's maintainer as a Debian packager's environment names it: the
# caller's DEBFULLNAME and DEBEMAIL, else the checkout's git identity.
DEBFULLNAME=${DEBFULLNAME:-$(git -C "$checkout" config user.name 2> /dev/null || true)}
DEBEMAIL=${DEBEMAIL:-$(git -C "$checkout" config user.email 2> /dev/null || true)}
export DEBFULLNAME DEBEMAIL

started=$SECONDS
work=$(mktemp -d "${ROZEVA_ROOT_PARENT:-/var/tmp}/rozeva-clean-root.XXXXXX")
runner=

# The mounts live in a private mount namespace (see below) and go away with
# it; the host never sees them, so deleting a root cannot reach /dev.
cleanup() {
  local code=$?
  trap - EXIT INT TERM HUP
  if [ -n "$runner" ] && kill -0 "$runner" 2> /dev/null; then
    kill "$runner" 2> /dev/null || true
    wait "$runner" 2> /dev/null || true
  fi
  rm -rf --one-file-system "$work"
  echo "clean root ($suite): removed $work (whole run $((SECONDS - started)) s, exit $code)"
  exit "$code"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

make_root() {
  local at=$SECONDS
  echo "clean root: making a $suite root in $1"
  mmdebstrap --variant=apt --mode=root --quiet "$suite" "$1" < /dev/null
  echo "clean root: set up in $((SECONDS - at)) s"
}

# Runs ROOT/run-in-root.sh ARGS in a new mount and process namespace: /proc,
# /dev and /sys for the chroot are mounted there only, and every process of
# the run ends with it.
run_in_root() {
  unshare --mount --propagation private --pid --fork --kill-child -- bash -euo pipefail -c '
    root=$1; shift
    # The root a mount of its own, as / is on any machine: tests that make
    # private mount namespaces (unshare --propagation) need / to be one.
    mount --bind "$root" "$root"
    mount -t proc proc "$root/proc"
    mount --rbind /dev "$root/dev"
    mount -t tmpfs -o mode=1777 shm "$root/dev/shm"
    mount --rbind /sys "$root/sys"
    exec chroot "$root" /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM=dumb \
      PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
      DEBFULLNAME="$DEBFULLNAME" DEBEMAIL="$DEBEMAIL" \
      bash /run-in-root.sh "$@"
  ' clean-root "$@" &
  runner=$!
  wait "$runner"
  runner=
}

if [ -z "$given_deb" ]; then
  root=$work/root
  make_root "$root"

  # The checkout as it is now (tracked and new files, not the build folders).
  mkdir -p "$root$inside"
  git -C "$checkout" ls-files -z --cached --others --exclude-standard \
    | tar -C "$checkout" --null --ignore-failed-read -T - -cf - \
    | tar -C "$root$inside" -xf -

  # What runs inside: the suite, the package, Debian's checker on it.
  cat > "$root/run-in-root.sh" << 'EOF'
set -euo pipefail
cd "$1"
# The one thing the README asks a user to install by hand: make itself.
apt-get update -qq
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends make
make test
make package
deb=$(ls build/rozeva_*_amd64.deb)
echo "clean root: package $deb, $(stat -c %s "$deb") bytes"
dpkg-deb --field "$deb" Package Version Section Maintainer Depends Recommends Suggests
echo "clean root: lintian $(dpkg-query -W -f '${Version}' lintian) on $deb (errors, warnings, info):"
lintian --fail-on error,warning --display-info "$deb"
echo "clean root: lintian passed"
EOF
  run_in_root "$root" "$inside"
  deb=$(ls "$root$inside"/build/rozeva_*_amd64.deb)
  given_deb=$work/$(basename "$deb")
  cp "$deb" "$given_deb"
  # Gone before the second root is made: the two never need the space at once.
  rm -rf --one-file-system "$root"
fi

# A second fresh root that holds nothing of the build: the package installed
# as a user installs it, then only what the test drives it with.
root=$work/package-root
make_root "$root"
mkdir -p "$root/check"
cp "$given_deb" "$checkout/tests/e2e/installed_program.sh" "$root/check/"
cat > "$root/run-in-root.sh" << 'EOF'
set -euo pipefail
cd /check
deb=$(ls rozeva_*.deb)
apt-get update -qq
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "./$deb"
# Before anything else is installed: every library the programs load comes
# with the package's own dependencies.
for program in /usr/games/rozeva /usr/games/rozeva-capture; do
  if ldd "$program" | grep 'not found' >&2; then
    echo "clean root: $program needs a library the package does not depend on" >&2
    exit 1
  fi
  "$program" --version
done
# The test's drivers: an X server, a window driver, the validators of the
# desktop entry and the metainfo, Python's imaging to look at a capture.
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
  xvfb xdotool desktop-file-utils appstream python3-pil
ROZEVA_INSTALLED_PREFIX=/usr bash installed_program.sh
DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq rozeva
if [ -e /usr/games/rozeva ] || [ -e /usr/share/rozeva ]; then
  echo "clean root: removing the package left files behind" >&2
  exit 1
fi
EOF
run_in_root "$root"
echo "clean root ($suite): passed"
