#!/usr/bin/env bash
# The real program on its own Xvfb screens, driven with xdotool: the setup
# dialog, the window and its caption, the fullscreen question, the keys and
# the exit code.
set -uo pipefail


export caption_pattern='^Ro Zeva : \(640x480x16\) fps=[0-9]+\.[0-9]{2}$'
failures=0

# One scenario on a fresh X server of the given screen. The server picks
# its own free display number (-displayfd), so parallel runs never collide.
on_screen() {
  local screen=$1 scenario=$2 fifo display server
  fifo=$(mktemp -u) && mkfifo "$fifo"
  # -noreset: a server that resets when its last client leaves can refuse
  # the next one while it does.
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3> "$fifo" 2> /dev/null & server=$!
  read -r -t 20 display < "$fifo"
  rm -f "$fifo"
  if [ -z "$display" ]; then
    echo "FAILED: no X server for $scenario"; failures=$((failures + 1)); kill "$server"; return
  fi
  DISPLAY=":$display" bash ${E2E_TRACE:+-x} -c "$(declare -f); $scenario" \
    || { echo "FAILED: $scenario on $screen"; failures=$((failures + 1)); }
  kill "$server"; wait "$server" 2> /dev/null
}

# Waits up to $2 seconds for a window named exactly $1; prints its id.
wait_named() {
  local name=$1 seconds=$2 id
  for _ in $(seq $((seconds * 10))); do
    id=$(xdotool search --name "^${name}\$" 2>/dev/null | head -1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  echo "no window named $name" >&2
  return 1
}

# Waits up to $1 seconds for the demo window's caption to match; prints the id.
wait_caption() {
  local seconds=$1 id name
  for _ in $(seq $((seconds * 10))); do
    for id in $(xdotool search --class '^rozeva$' 2>/dev/null); do
      name=$(xdotool getwindowname "$id" 2>/dev/null)
      if [[ $name =~ $caption_pattern ]]; then echo "$id"; return 0; fi
    done
    sleep 0.1
  done
  echo "no caption matching $caption_pattern; last: ${name:-none}" >&2
  return 1
}

press() {  # window keys...
  local id=$1; shift
  xdotool windowfocus --sync "$id" key --delay 50 "$@"
}

# Waits for the program to end and checks its exit code.
expect_exit() {
  local pid=$1 expected=$2 code
  for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then echo "program still running" >&2; kill "$pid"; return 1; fi
  wait "$pid"; code=$?
  [ "$code" -eq "$expected" ] || { echo "exit code $code, expected $expected" >&2; return 1; }
}

granted_fullscreen() {
  set -e
  "$ROZEVA_BINARY_DIR/rozeva" & pid=$!; trap "kill $pid 2>/dev/null || true" EXIT
  press "$(wait_named Setup 10)" Return
  id=$(wait_caption 2)
  # Fullscreen: the window covers the 640x480 screen at its origin.
  geometry=$(xdotool getwindowgeometry "$id")
  grep -q 'Position: 0,0' <<< "$geometry" && grep -q 'Geometry: 640x480' <<< "$geometry"
  press "$id" Escape
  expect_exit "$pid" 0
}

refused_then_windowed() {
  set -e
  "$ROZEVA_BINARY_DIR/rozeva" & pid=$!; trap "kill $pid 2>/dev/null || true" EXIT
  press "$(wait_named Setup 10)" Return
  press "$(wait_named VRMB 10)" Return    # Yes: stay windowed
  id=$(wait_caption 2)
  press "$id" w space                     # the box policy off; fullscreen asked again
  press "$(wait_named VRMB 10)" Return    # Yes again
  press "$id" q
  expect_exit "$pid" 0
}

refused_then_closed() {
  set -e
  "$ROZEVA_BINARY_DIR/rozeva" & pid=$!; trap "kill $pid 2>/dev/null || true" EXIT
  press "$(wait_named Setup 10)" Return
  press "$(wait_named VRMB 10)" Tab space  # No
  press "$(wait_named ERROR 10)" Return    # "Program Will Now Close."
  expect_exit "$pid" 0
}

on_screen 640x480x16 granted_fullscreen
on_screen 1280x1024x24 refused_then_windowed
on_screen 1280x1024x24 refused_then_closed

[ "$failures" -eq 0 ] && echo "all scenarios passed"
exit "$failures"
