#!/usr/bin/env bash
# The real program on its own Xvfb screens, driven with xdotool: the setup
# dialog, the window and its caption, the fullscreen question, the keys and
# the exit code. A plain Xvfb screen offers only its own size, so 640x480
# fullscreen is granted on a 640x480 screen without a change and refused on
# a 1280x1024 one; real mode changes (a 640x480 mode added with xrandr) are
# tested by display_faults.sh.
set -uo pipefail

source "$ROZEVA_SOURCE_DIR/tests/e2e/support/prologue.sh"

# One scenario on a fresh X server of the given screen.
on_screen() {
  on_server "$2" -screen 0 "$1"
}

granted_fullscreen() {
  set -e
  "$ROZEVA_BINARY_DIR/rozeva" & pid=$!; trap "kill $pid 2>/dev/null || true" EXIT
  press "$(wait_named Setup 10)" Return
  id=$(wait_demo 2)
  # Fullscreen: the window covers the 640x480 screen at its origin.
  geometry=$(xdotool getwindowgeometry "$id")
  grep -q 'Position: 0,0' <<< "$geometry" && grep -q 'Geometry: 640x480' <<< "$geometry"
  press "$id" Escape
  expect_exit "$pid" 5 0
}

refused_then_windowed() {
  set -e
  "$ROZEVA_BINARY_DIR/rozeva" & pid=$!; trap "kill $pid 2>/dev/null || true" EXIT
  press "$(wait_named Setup 10)" Return
  press "$(wait_named VRMB 10)" Return    # Yes: stay windowed
  id=$(wait_demo 2)
  press "$id" w space                     # the box policy off; fullscreen asked again
  press "$(wait_named VRMB 10)" Return    # Yes again
  press "$id" q
  expect_exit "$pid" 5 0
}

refused_then_closed() {
  set -e
  "$ROZEVA_BINARY_DIR/rozeva" & pid=$!; trap "kill $pid 2>/dev/null || true" EXIT
  press "$(wait_named Setup 10)" Return
  press "$(wait_named VRMB 10)" Tab space  # No
  press "$(wait_named ERROR 10)" Return    # "Program Will Now Close."
  expect_exit "$pid" 5 0
}

# Letter keys on other keyboard layouts, on a 1280x1024 screen (windowed
# after the question). Russian prints no Latin letters: the keys at the
# places of Q and F (й, а) act as Q and F. French prints its own: A sits
# where a US keyboard has Q and does nothing, Q ends the demo.
start_windowed_on_layout() {
  setxkbmap "$1"
  "$ROZEVA_BINARY_DIR/rozeva" & pid=$!; trap "kill $pid 2>/dev/null || true" EXIT
  press "$(wait_named Setup 10)" Return
  press "$(wait_named VRMB 10)" Return    # Yes: stay windowed
  id=$(wait_demo 2)
}

russian_layout() {
  set -e; start_windowed_on_layout ru
  press "$id" Cyrillic_a                  # the key engraved F: fullscreen asked again
  press "$(wait_named VRMB 10)" Return
  press "$id" Cyrillic_shorti             # the key engraved Q
  expect_exit "$pid" 5 0
}

french_layout() {
  set -e; start_windowed_on_layout fr
  press "$id" a                           # where US has Q: nothing
  sleep 0.5; kill -0 "$pid"
  press "$id" f                           # F: fullscreen asked again
  press "$(wait_named VRMB 10)" Return
  press "$id" q
  expect_exit "$pid" 5 0
}

on_screen 640x480x16 granted_fullscreen
on_screen 1280x1024x24 refused_then_windowed
on_screen 1280x1024x24 refused_then_closed
on_screen 1280x1024x24 russian_layout
on_screen 1280x1024x24 french_layout

[ "$failures" -eq 0 ] && echo "all scenarios passed"
exit "$failures"
