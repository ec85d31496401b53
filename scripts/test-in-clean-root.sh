#!/usr/bin/env bash
# The README's test command as a new user meets it: a Debian 12 root made
# afresh for this run, where only scripts/install-deps.sh installs anything.
# After `make test` it builds the Debian package, installs it with apt and
# checks the installed program, then removes it again. The root is deleted
# on every way out, also on failure or Ctrl+C.
#
# Needs root (mmdebstrap --mode=root, chroot). Work space: ROZEVA_ROOT_PARENT
# (default /var/tmp), about 4 GB.
set -euo pipefail

checkout=$(cd "$(dirname "$0")/.." && pwd)
readonly suite=bookworm
readonly inside=/src/rozeva   # where the checkout lands in the root

if [ "$(id -u)" -ne 0 ]; then exec sudo -- "$0" "$@"; fi

if ! command -v mmdebstrap > /dev/null; then
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends mmdebstrap
fi

started=$SECONDS
work=$(mktemp -d "${ROZEVA_ROOT_PARENT:-/var/tmp}/rozeva-clean-root.XXXXXX")
root=$work/root
runner=

# The mounts live in a private mount namespace (see below) and go away with
# it; the host never sees them, so deleting the root cannot reach /dev.
cleanup() {
  local code=$?
  trap - EXIT INT TERM HUP
  if [ -n "$runner" ] && kill -0 "$runner" 2> /dev/null; then
    kill "$runner" 2> /dev/null || true
    wait "$runner" 2> /dev/null || true
  fi
  rm -rf --one-file-system "$work"
  echo "clean root: removed $work (whole run $((SECONDS - started)) s, exit $code)"
  exit "$code"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

echo "clean root: making a $suite root in $root"
mmdebstrap --variant=apt --mode=root --quiet "$suite" "$root" < /dev/null
echo "clean root: set up in $((SECONDS - started)) s"

# The checkout as it is now (tracked and new files, not the build folders).
mkdir -p "$root$inside"
git -C "$checkout" ls-files -z --cached --others --exclude-standard \
  | tar -C "$checkout" --null --ignore-failed-read -T - -cf - \
  | tar -C "$root$inside" -xf -

# What runs inside: the suite, then the package from a user's side.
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
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "./$deb"
(cd build && ROZEVA_INSTALLED_PREFIX=/usr xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" \
  ctest --output-on-failure -R '^e2e_installed_program$')
DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq rozeva
if [ -e /usr/bin/rozeva ] || [ -e /usr/share/rozeva ]; then
  echo "clean root: removing the package left files behind" >&2
  exit 1
fi
EOF

# A new mount and process namespace: /proc, /dev and /sys for the chroot are
# mounted there only, and every process of the run ends with it.
unshare --mount --propagation private --pid --fork --kill-child -- bash -euo pipefail -c '
  root=$1; inside=$2
  mount -t proc proc "$root/proc"
  mount --rbind /dev "$root/dev"
  mount -t tmpfs -o mode=1777 shm "$root/dev/shm"
  mount --rbind /sys "$root/sys"
  exec chroot "$root" /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM=dumb \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    bash /run-in-root.sh "$inside"
' clean-root "$root" "$inside" &
runner=$!
wait "$runner"
runner=
echo "clean root: passed"
