#!/usr/bin/env bash
# Faults at start-up, each made real on an X server of its own and driven as
# a viewer would: what is done, and what must be seen (the exit code, the box
# that appears, what reaches standard error). Nothing may crash or hang:
# every wait is bounded, and a program still running at the end of a row
# fails it.
#
#   row                 | what is done                                  | what must be seen
#   double_enter (x8)   | two Enters with no pause on the setup dialog  | the demo starts once; Escape ends it, code 0
#   no_glx              | a display without GLX                         | "Error" box; after OK the program ends, code 0
#   no_gl_library       | an OpenGL library that cannot be loaded       | "Error" box; after OK the program ends, code 0
#   eight_bit_screen    | a 1024x768 PseudoColor screen of 8 bits       | dialog text as readable as on 24 bits; "Error"
#                       |                                               | box, the fullscreen question (Yes), code 0
#   fifo_module         | a named pipe in place of the module           | the demo's window, silent; Escape, code 0
#   fifo_module_capture | the same for rozeva-capture                   | exit code 2 and its one line about the module
#   quiet_start         | a normal start, SDL_AUDIODRIVER unset         | nothing at all on standard error, code 0
#   bad_audio_offset    | ROZEVA_AUDIO_OFFSET_MS=soon                   | the demo plays; one line on standard error
#                       |                                               | naming the variable and its range, code 0
#   home_untouched      | HOME an empty folder, then a missing one; no  | nothing written under HOME, no HOME made
#                       | session bus named (libdbus would autolaunch)  |
#   session_bus_used    | a session bus running and named               | the demo is one of its clients
set -uo pipefail

source "$ROZEVA_SOURCE_DIR/tests/e2e/support/x_session.sh"
cd "$ROZEVA_SOURCE_DIR/assets"
export caption_pattern='^Ro Zeva : \([0-9]+x[0-9]+x[0-9]+\) fps=[0-9]+\.[0-9]{2}$'
export shots="$ROZEVA_BINARY_DIR/e2e-shots"
mkdir -p "$shots"
export scratch
scratch=$(mktemp -d /tmp/rozeva-start-faults.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
failures=0

# Fraction of dark pixels in a picture: text is a little of it, text drawn
# as filled bars much more.
dark_fraction() {
  convert "$1" -colorspace Gray -threshold 25% -format '%[fx:1-mean]' info:
}

double_enter() {
  set -e
  for try in $(seq 8); do
    "$ROZEVA_BINARY_DIR/rozeva" & pid=$!; trap "kill -9 $pid 2>/dev/null || true" EXIT
    id=$(wait_named Setup 10)
    # Both presses reach FLTK in one batch of events most of the time.
    xdotool windowfocus --sync "$id" key --delay 0 Return Return
    press "$(wait_demo 10)" Escape
    expect_exit "$pid" 10 0 || { echo "try $try" >&2; return 1; }
  done
}

# The context box, then the program runs down by itself.
context_box_then_exit() {
  "$ROZEVA_BINARY_DIR/rozeva" & pid=$!; trap "kill -9 $pid 2>/dev/null || true" EXIT
  press "$(wait_named Setup 10)" Return
  press "$(wait_named Error 10)" Return
  expect_exit "$pid" 10 0
}

no_glx() {
  set -e
  context_box_then_exit
}

no_gl_library() {
  set -e
  export SDL_VIDEO_GL_DRIVER=/nonexistent/libGL.so.1 SDL_OPENGL_LIBRARY=/nonexistent/libGL.so.1
  context_box_then_exit
}

# The dialog's picture on this screen, saved as $1.
dialog_shot() {
  local id
  id=$(wait_named Setup 10)
  sleep 0.5  # let it draw
  import -window "$id" "$1"
  echo "$id"
}

eight_bit_screen() {
  set -e
  "$ROZEVA_BINARY_DIR/rozeva" & pid=$!; trap "kill -9 $pid 2>/dev/null || true" EXIT
  id=$(dialog_shot "$shots/setup-dialog-8bit.png")
  import -window root "$shots/setup-dialog-8bit-screen.png"
  press "$id" Return
  press "$(wait_named Error 10)" Return  # no OpenGL format on 8 bits
  press "$(wait_named VRMB 10)" Return   # 640x480 is not offered: stay windowed
  expect_exit "$pid" 10 0
  eight=$(dark_fraction "$shots/setup-dialog-8bit.png")
  twenty_four=$(cat "$scratch/dark-24")
  echo "dark pixels: $eight on 8 bits, $twenty_four on 24 bits"
  awk -v a="$eight" -v b="$twenty_four" 'BEGIN { exit !(a <= b + 0.02) }'
}

# The same dialog on 24 bits, for the comparison above.
twenty_four_bit_dialog() {
  set -e
  "$ROZEVA_BINARY_DIR/rozeva" & pid=$!; trap "kill -9 $pid 2>/dev/null || true" EXIT
  dialog_shot "$scratch/setup-dialog-24bit.png" > /dev/null
  dark_fraction "$scratch/setup-dialog-24bit.png" > "$scratch/dark-24"
  kill -9 "$pid"
}

# A folder with the textures and a named pipe as the module.
fifo_assets() {
  mkdir -p "$scratch/fifo"
  cp ./*.bmp "$scratch/fifo/"
  rm -f "$scratch/fifo/ru-rudad.it"
  mkfifo "$scratch/fifo/ru-rudad.it"
}

fifo_module() {
  set -e
  fifo_assets
  cd "$scratch/fifo"
  "$ROZEVA_BINARY_DIR/rozeva" & pid=$!; trap "kill -9 $pid 2>/dev/null || true" EXIT
  press "$(wait_named Setup 10)" Return
  press "$(wait_demo 10)" Escape
  expect_exit "$pid" 10 0
}

fifo_module_capture() {
  set -e
  fifo_assets
  code=0
  # A short capture: the module times it, so it must be loaded.
  timeout -k 5 20 "$ROZEVA_BINARY_DIR/rozeva-capture" --assets "$scratch/fifo" --png --to 1 --fps 10 \
    --size 160x90 --out "$scratch/frames" 2> "$scratch/capture.err" || code=$?
  cat "$scratch/capture.err" >&2
  [ "$code" -eq 2 ] || { echo "exit code $code, expected 2 (124 or 137: it hung)" >&2; return 1; }
  [ "$(wc -l < "$scratch/capture.err")" -eq 1 ]
  grep -q 'music module cannot be loaded' "$scratch/capture.err"
}

quiet_start() {
  set -e
  unset SDL_AUDIODRIVER
  "$ROZEVA_BINARY_DIR/rozeva" 2> "$scratch/quiet.err" & pid=$!; trap "kill -9 $pid 2>/dev/null || true" EXIT
  press "$(wait_named Setup 10)" Return
  press "$(wait_demo 10)" Escape
  expect_exit "$pid" 10 0
  [ ! -s "$scratch/quiet.err" ] || { echo "standard error:"; cat "$scratch/quiet.err"; exit 1; } >&2
}

bad_audio_offset() {
  set -e
  ROZEVA_AUDIO_OFFSET_MS=soon "$ROZEVA_BINARY_DIR/rozeva" 2> "$scratch/offset.err" & pid=$!
  trap "kill -9 $pid 2>/dev/null || true" EXIT
  press "$(wait_named Setup 10)" Return
  press "$(wait_demo 10)" Escape
  expect_exit "$pid" 10 0
  cat "$scratch/offset.err" >&2
  [ "$(cat "$scratch/offset.err")" = \
    'rozeva: ROZEVA_AUDIO_OFFSET_MS="soon" ignored: give whole milliseconds from -500 to 2000' ]
}

# Runs the demo from Setup to Escape with HOME as given, and with no
# session bus named: neither DBUS_SESSION_BUS_ADDRESS nor a user bus in
# XDG_RUNTIME_DIR (libdbus would autolaunch one, writing under HOME).
run_without_bus() {  # home
  env -u DBUS_SESSION_BUS_ADDRESS -u XDG_RUNTIME_DIR HOME="$1" "$ROZEVA_BINARY_DIR/rozeva" & pid=$!
  trap "kill -9 $pid 2>/dev/null || true" EXIT
  press "$(wait_named Setup 10)" Return
  press "$(wait_demo 10)" Escape
  expect_exit "$pid" 10 0
}

# An existing HOME may get the graphics driver's own shader cache in
# .cache (Mesa 25 keeps one for every OpenGL program) and nothing else; a
# missing HOME is made by nobody, the capture's drawing included.
home_untouched() {
  set -e
  mkdir "$scratch/empty-home"
  run_without_bus "$scratch/empty-home"
  written=$(cd "$scratch/empty-home" && find . -mindepth 1 | grep -v -E '^\./\.cache(/mesa_shader_cache[^/]*(/.*)?)?$' || true)
  [ -z "$written" ] || { echo "written under HOME:"; echo "$written"; exit 1; } >&2
  run_without_bus "$scratch/no-home"
  [ ! -e "$scratch/no-home" ] || { echo "HOME made:"; find "$scratch/no-home"; exit 1; } >&2
  HOME="$scratch/no-home" "$ROZEVA_BINARY_DIR/rozeva-capture" --frame 4:1000:10 --size 160x90 \
    --out "$scratch/capture.png" > /dev/null 2>&1
  [ -s "$scratch/capture.png" ] && [ ! -e "$scratch/no-home" ] || { echo "the capture made HOME" >&2; exit 1; }
}

# The process ids of the clients of the session bus.
bus_client_pids() {
  local name
  for name in $(dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
                  org.freedesktop.DBus.ListNames | grep -o '":[0-9.]*"' | tr -d '"'); do
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
      org.freedesktop.DBus.GetConnectionUnixProcessID "string:$name" 2> /dev/null | awk '/uint32/ { print $2 }'
  done
}

# A session bus that is running is still the one SDL talks to.
session_bus_used() {
  set -e
  local bus
  bus=$(dbus-daemon --session --fork --print-address=1 --print-pid=1 --address="unix:path=$scratch/bus")
  export DBUS_SESSION_BUS_ADDRESS=$(echo "$bus" | head -1)
  trap "kill $(echo "$bus" | tail -1) 2>/dev/null || true" EXIT
  "$ROZEVA_BINARY_DIR/rozeva" & pid=$!
  press "$(wait_named Setup 10)" Return
  id=$(wait_demo 10)
  bus_client_pids | grep -qx "$pid" || { echo "the demo is not on the session bus" >&2; kill -9 "$pid"; exit 1; }
  press "$id" Escape
  expect_exit "$pid" 10 0
  kill "$(echo "$bus" | tail -1)"
}

export SDL_AUDIODRIVER=dummy
on_server double_enter -screen 0 640x480x16
on_server no_glx -screen 0 640x480x16 -extension GLX
on_server no_gl_library -screen 0 640x480x16
on_server twenty_four_bit_dialog -screen 0 1024x768x24
on_server eight_bit_screen -screen 0 1024x768x8
on_server fifo_module -screen 0 640x480x16
on_server fifo_module_capture -screen 0 640x480x16
on_server quiet_start -screen 0 640x480x16
on_server bad_audio_offset -screen 0 640x480x16
on_server home_untouched -screen 0 640x480x16
on_server session_bus_used -screen 0 640x480x16

[ "$failures" -eq 0 ] && echo "all rows passed"
exit "$failures"
