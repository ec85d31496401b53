#!/usr/bin/env bash
# The programs as installed, used from folders that hold none of their files:
# they find their data in the installation. Checks --help and --version, a
# capture that draws the textured cube, the demo reaching its window without
# an "Error" box and ending with Escape, and the desktop entry and the
# AppStream metainfo against their validators, the compressed manual pages,
# and that the license file, the copyright file and the metainfo agree.
#
# By default it installs the build into a prefix inside the build folder.
# With ROZEVA_INSTALLED_PREFIX (e.g. /usr after installing the Debian
# package) it checks that installation instead, and needs nothing of the
# source or build tree: it runs on a machine with only the package.
set -uo pipefail

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
if [ -n "${ROZEVA_INSTALLED_PREFIX:-}" ]; then
  prefix=$ROZEVA_INSTALLED_PREFIX
else
  build=${ROZEVA_BINARY_DIR:?}
  prefix=$build/installed-test
  rm -rf "$prefix"
  cmake --install "$build" --prefix "$prefix" > /dev/null || { echo "FAILED: cmake --install"; exit 1; }
fi
echo "checking the installation in $prefix"
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

# --help and --version print and succeed, and the version is the package's.
for program in rozeva rozeva-capture; do
  for option in --help --version; do
    out=$("$prefix/games/$program" "$option" 2>&1); code=$?
    [ "$code" -eq 0 ] && [ -n "$out" ] || fail "$program $option: exit $code, output '$out'"
  done
  "$prefix/games/$program" --version | grep -Eq "^$program [0-9]+\.[0-9]+\.[0-9]+$" \
    || fail "$program --version does not print '$program VERSION'"
done
"$prefix/games/rozeva" --fullscreen 2> "$scratch/err"; code=$?
[ "$code" -eq 2 ] && grep -q "unknown argument '--fullscreen'" "$scratch/err" \
  || fail "rozeva --fullscreen: exit $code, '$(cat "$scratch/err")'"

# The watcher the demo starts at a display mode change, where it looks.
[ -x "$prefix/libexec/rozeva/rozeva-display-watch" ] || fail "no libexec/rozeva/rozeva-display-watch"

# The desktop entry starts the installed demo with the installed icon.
# (Picked by content: under /usr other programs' files lie next to ours.)
desktop=$(grep -l '^Exec=rozeva$' "$prefix"/share/applications/*.desktop 2> /dev/null | head -1)
metainfo=$(grep -l '<binary>rozeva</binary>' "$prefix"/share/metainfo/*.metainfo.xml 2> /dev/null | head -1)
if [ -z "$desktop" ] || [ -z "$metainfo" ]; then
  fail "no desktop entry or metainfo installed"
else
  desktop-file-validate "$desktop" || fail "desktop-file-validate $desktop"
  # The project has no web site of its own, and a placeholder address would
  # be worse than none: AppStream 1.0 warns of the missing homepage, and
  # that one warning is accepted. Any other warning or error fails.
  appstreamcli validate --no-net "$metainfo" > "$scratch/as" 2>&1
  if ! grep -q 'Validation' "$scratch/as" \
     || grep -E '^[EW]:' "$scratch/as" | grep -q -v -E '^W: [^ ]+: url-homepage-missing$'; then
    cat "$scratch/as"; fail "appstreamcli validate $metainfo"
  fi
  exec_line=$(sed -n 's/^Exec=//p' "$desktop"); icon=$(sed -n 's/^Icon=//p' "$desktop")
  [ -x "$prefix/games/${exec_line%% *}" ] || fail "the desktop entry starts '$exec_line', not an installed program"
  ls "$prefix"/share/icons/hicolor/*/apps/"$icon".png > /dev/null 2>&1 || fail "no icon '$icon' in hicolor"
  grep -q "<launchable type=\"desktop-id\">$(basename "$desktop")</launchable>" "$metainfo" \
    || fail "the metainfo does not name the desktop entry $(basename "$desktop")"
fi
for page in man6/rozeva.6.gz man6/rozeva-capture.6.gz; do
  gzip -t "$prefix/share/man/$page" 2> /dev/null || fail "no compressed manual page $page"
done

# One license everywhere: the copyright file's, the metainfo's and, beside a
# source tree, LICENSE's own text.
doc=$prefix/share/doc/rozeva
gzip -t "$doc/changelog.gz" 2> /dev/null || fail "no compressed changelog in $doc"
copyright_license=$(sed -n '/^Files: \*$/,/^$/s/^License: //p' "$doc/copyright" 2> /dev/null | head -1)
[ "$copyright_license" = MIT ] || fail "the copyright file gives '${copyright_license}' for all files, not MIT"
if [ -n "$metainfo" ]; then
  for field in project_license metadata_license; do
    grep -q "<$field>MIT</$field>" "$metainfo" || fail "the metainfo's $field is not MIT"
  done
fi
if [ -n "${ROZEVA_SOURCE_DIR:-}" ]; then
  # The copyright file's MIT paragraph is LICENSE from its permission notice on.
  sed -n '/^ Permission/,$p' "$doc/copyright" | sed 's/^ //; s/^\.$//' > "$scratch/license-text"
  sed -n '/^Permission/,$p' "$ROZEVA_SOURCE_DIR/LICENSE" | diff -q - "$scratch/license-text" > /dev/null \
    || fail "the copyright file's MIT text differs from LICENSE"
  grep -q '^Copyright (c) 2026 The Ro Zeva developers$' "$ROZEVA_SOURCE_DIR/LICENSE" \
    && grep -q '^Copyright: 2026 The Ro Zeva developers$' "$doc/copyright" \
    || fail "LICENSE and the copyright file name different holders"
fi

# An X server of our own for the capture and the demo (-displayfd: a free
# display number, so parallel runs never collide).
fifo=$scratch/display && mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 640x480x16 -nolisten tcp -noreset 3> "$fifo" 2> /dev/null & server=$!
read -r -t 20 display < "$fifo"
[ -n "$display" ] || { echo "FAILED: no X server"; kill "$server"; exit 1; }
export DISPLAY=":$display"
trap 'kill $server 2>/dev/null; rm -rf "$scratch"' EXIT

# A capture from an empty folder: the picture lands there, and shows the
# textured cube (thousands of colours, not a black or untextured frame).
mkdir "$scratch/empty" && cd "$scratch/empty"
"$prefix/games/rozeva-capture" --frame 4:1000:10 --size 320x180 2> "$scratch/err"; code=$?
[ "$code" -eq 0 ] && [ ! -s "$scratch/err" ] || fail "capture: exit $code, '$(cat "$scratch/err")'"
# Debian's own interpreter, the one python3-pil belongs to.
colours=$(/usr/bin/python3 -c 'import sys; from PIL import Image
print(len(Image.open(sys.argv[1]).convert("RGB").getcolors(320 * 180) or []))' frame.png 2> /dev/null)
[ "${colours:-0}" -ge 1000 ] || fail "capture: frame.png has ${colours:-no} colours; the textured cube has thousands, an untextured one some 200"

# The demo from a fresh home folder: Enter on the setup dialog, then the
# window's caption with the frame rate, no "Error" box, Escape ends it with 0.
mkdir "$scratch/home" && cd "$scratch/home"
HOME=$scratch/home "$prefix/games/rozeva" & pid=$!
dialog=
for _ in $(seq 100); do
  dialog=$(xdotool search --name '^Setup$' 2> /dev/null | head -1); [ -n "$dialog" ] && break; sleep 0.1
done
if [ -z "$dialog" ]; then
  fail "no setup dialog"
else
  xdotool windowfocus --sync "$dialog" key Return
  window=
  for _ in $(seq 100); do
    for id in $(xdotool search --class '^rozeva$' 2> /dev/null); do
      [[ $(xdotool getwindowname "$id" 2> /dev/null) =~ ^Ro\ Zeva\ :\ \(640x480x16\)\ fps= ]] && window=$id
    done
    [ -n "$window" ] && break; sleep 0.1
  done
  boxes=$(xdotool search --name '^Error$' 2> /dev/null | wc -l)
  [ "$boxes" -eq 0 ] || fail "the demo shows $boxes \"Error\" box(es)"
  if [ -z "$window" ]; then
    fail "the demo window never showed its caption"
  else
    xdotool windowfocus --sync "$window" key Escape
  fi
fi
for _ in $(seq 50); do kill -0 "$pid" 2> /dev/null || break; sleep 0.1; done
# A demo still running now has hung: KILL, so no handler of ours can hold it.
kill -0 "$pid" 2> /dev/null && { kill -KILL "$pid"; fail "the demo did not end"; }
wait "$pid"; code=$?
[ "$code" -eq 0 ] || fail "the demo ended with exit code $code"

[ "$failures" -eq 0 ] && echo "the installation works"
exit "$failures"
