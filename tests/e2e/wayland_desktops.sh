#!/usr/bin/env bash
# The demo on Wayland desktops, through their X server (Xwayland): weston 10
# and GNOME's compositor mutter, each nested in an Xvfb of its own
# (support/wayland_session.sh), and without any X display at all.
#
#   row                      | what is done                            | what must be seen
#   fullscreen_and_back      | the dialog's defaults (640x480,         | the demo's picture over the whole output
#                            | fullscreen), F, F, Escape               | (mutter scales 640x480 up, weston gives
#                            |                                         | the window the output's size); F shows a
#                            |                                         | window on the desktop and F covers again;
#                            |                                         | exit 0; no mode record on the root, the
#                            |                                         | output's own mode for other programs
#   window_destroyed         | xdotool windowclose in fullscreen       | exit 0, no X errors, the desktop again
#   no_x_display             | neither DISPLAY nor WAYLAND_DISPLAY     | one line, "needs an X display...", code 1
#   wayland_only             | only WAYLAND_DISPLAY (a weston without  | the same line, code 1; no crash
#                            | input devices)                          |
#   display_without_server   | DISPLAY naming no server                | one line naming that display, code 1
#   wayland_only_built_under | wayland_only with the program in a      | the same: the private /tmp leaves the
#   _tmp                     | folder under /tmp                       | folder in its place
set -uo pipefail

source "$ROZEVA_SOURCE_DIR/tests/e2e/support/prologue.sh"
source "$ROZEVA_SOURCE_DIR/tests/e2e/support/wayland_session.sh"

# The screenshot $1 shows the demo's black at the corners and the middles
# of the edges of the output: its picture covers the output.
covered() {
  screenshot "$1" && /usr/bin/python3 "$ROZEVA_SOURCE_DIR/tests/e2e/output_edges.py" "$1" 2> /dev/null
}

# The window's sizes in fullscreen, as a pattern: mutter 43 keeps the
# chosen mode and Xwayland scales it to the output, mutter 48 sizes the
# window to the output; weston (10 and 14) sizes it to the output.
fullscreen_size() {
  case $COMPOSITOR in mutter) echo "(640x480|$nested_screen)" ;; *) echo "$nested_screen" ;; esac
}

# Accepts the dialog's defaults and waits until the picture covers the
# output; sets pid, id. Standard error goes to $errors.
start_fullscreen() {
  errors=$(mktemp)
  "$ROZEVA_BINARY_DIR/rozeva" 2> "$errors" & pid=$!
  press_until "$(wait_named Setup 20)" "! xdotool search --name '^Setup\$'" Return
  id=$(wait_demo 20 "$pid")
  wait_for "fullscreen $id" 20
  wait_for "covered $shots/wayland-$COMPOSITOR-fullscreen.png" 20
  ! xprop -id "$id" _XWAYLAND_ALLOW_COMMITS | grep -q '= 0'   # never frozen
}

# Made fullscreen by the window manager, at the origin, in its size.
fullscreen() {
  xprop -id "$1" _NET_WM_STATE | grep -q _NET_WM_STATE_FULLSCREEN &&
    xdotool getwindowgeometry "$1" | grep -q 'Position: 0,0' &&
    xdotool getwindowgeometry "$1" | grep -q -E "Geometry: $(fullscreen_size)\$"
}

# Nothing of the mode stays: no record for other copies, and the output in
# its own mode for every other program.
nothing_left() {
  ! xprop -root _ROZEVA_DISPLAY_MODES | grep -q =
  xrandr --current | grep -q "current ${nested_screen%x*} x ${nested_screen#*x}"
  ! grep -m 3 -E 'Bad(Drawable|Window)' "$errors" >&2
}

# Out of fullscreen and placed on the desktop.
windowed() {
  ! xprop -id "$1" _NET_WM_STATE | grep -q _NET_WM_STATE_FULLSCREEN &&
    ! xdotool getwindowgeometry "$1" | grep -q 'Position: 0,0'
}

fullscreen_and_back() {
  set -e; start_fullscreen
  press_until "$id" "windowed $id" f
  wait_for "! covered $shots/wayland-$COMPOSITOR-window.png" 20
  press_until "$id" "fullscreen $id" f
  wait_for "covered $shots/wayland-$COMPOSITOR-fullscreen-again.png" 20
  press_until "$id" "! kill -0 $pid" Escape
  expect_exit "$pid" 10 0
  nothing_left
}

window_destroyed() {
  set -e; start_fullscreen
  xdotool windowclose "$id"
  expect_exit "$pid" 10 0
  wait_for "! covered $shots/wayland-$COMPOSITOR-window-destroyed.png" 20
  nothing_left
}

# Without X: the one line, on its own, and code 1.
expect_one_line() {  # expected-line command...
  local want=$1 got code; shift
  got=$("$@" 2>&1) && code=0 || code=$?
  [ "$code" -eq 1 ] || { echo "exit code $code, expected 1; output: $got" >&2; return 1; }
  [ "$got" = "$want" ] || { echo "output: $got" >&2; return 1; }
}

no_x_display() {
  expect_one_line "rozeva: needs an X display: run it in an X or Xwayland session" \
    env -u DISPLAY -u WAYLAND_DISPLAY "$ROZEVA_BINARY_DIR/rozeva"
}

# A compositor with no outputs to show and no input devices, and no X.
wayland_only() {
  set -e
  private_tmp
  XDG_RUNTIME_DIR=$(mktemp -d) && export XDG_RUNTIME_DIR
  weston --backend=headless-backend.so --socket=wayland-1 --idle-time=0 > /dev/null 2>&1 &
  wait_for "test -S $XDG_RUNTIME_DIR/wayland-1" 30
  expect_one_line "rozeva: needs an X display: run it in an X or Xwayland session" \
    env -u DISPLAY WAYLAND_DISPLAY=wayland-1 "$ROZEVA_BINARY_DIR/rozeva"
}

# The same with the program in a build folder under /tmp (a checkout
# there), which the private /tmp must leave in its place.
wayland_only_built_under_tmp() {
  set -e
  ROZEVA_BINARY_DIR=$built_under_tmp
  wayland_only
}

display_without_server() {
  expect_one_line "rozeva: cannot open the X display \":75\": run it in an X or Xwayland session" \
    env -u WAYLAND_DISPLAY DISPLAY=:75 "$ROZEVA_BINARY_DIR/rozeva"
}

# Runs a row without X in namespaces of its own (no display :75 there).
without_x() {
  if in_private_namespaces bash ${E2E_TRACE:+-x} -c "$(declare -f); $1"; then
    echo "passed: $1"
  else
    echo "FAILED: $1"; failures=$((failures + 1))
  fi
}

for compositor in ${E2E_COMPOSITORS:-weston mutter}; do
  on_compositor "$compositor" fullscreen_and_back
  on_compositor "$compositor" window_destroyed
done
without_x no_x_display
without_x wayland_only
without_x display_without_server
built_under_tmp=$(mktemp -d /tmp/rozeva-build.XXXXXX) && export built_under_tmp
cp "$ROZEVA_BINARY_DIR/rozeva" "$built_under_tmp/"
without_x wayland_only_built_under_tmp
rm -rf "$built_under_tmp"

[ "$failures" -eq 0 ] && echo "all rows passed"
exit "$failures"
