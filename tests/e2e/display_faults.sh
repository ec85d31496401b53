#!/usr/bin/env bash
# The display mode on every way out, with a real mode change: each row runs
# the real program on its own 1280x1024 Xvfb screen that also offers
# 640x480 (added with xrandr), does one thing to it and checks what must be
# seen afterwards: the exit code, a message box where one belongs, and the
# screen's mode (xrandr) and size (xdpyinfo). Rows marked "wm" run under a
# window manager (openbox), the others on a bare X server.
set -uo pipefail

source "$ROZEVA_SOURCE_DIR/tests/e2e/support/prologue.sh"

# One row on a fresh X server. The server picks its own free display number
# (-displayfd), so parallel runs never collide; -noreset keeps the added
# mode when the last client leaves.
row() {
  local what=$1 scenario=$2 wm=$3 fifo display server manager=
  [[ $scenario =~ ${E2E_ONLY:-.} ]] || return 0
  fifo=$(mktemp -u) && mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3> "$fifo" 2> /dev/null & server=$!
  read -r -t 20 display < "$fifo"
  rm -f "$fifo"
  if [ -z "$display" ]; then
    echo "FAILED: no X server for $what"; failures=$((failures + 1)); kill "$server"; return
  fi
  export DISPLAY=":$display"
  xrandr --newmode "640x480_60" 23.75 640 664 720 800 480 483 487 500 -hsync +vsync
  xrandr --addmode screen 640x480_60
  if [ "$wm" = wm ]; then
    openbox --sm-disable > /dev/null 2>&1 & manager=$!
    for _ in $(seq 100); do
      xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
      sleep 0.1
    done
  fi
  if bash ${E2E_TRACE:+-x} -c "$(declare -f); $scenario"; then
    echo "ok: $what"
  else
    echo "FAILED: $what"; failures=$((failures + 1))
  fi
  [ -n "$manager" ] && { kill "$manager"; wait "$manager" 2> /dev/null; }
  kill "$server"; wait "$server" 2> /dev/null
}

# The screen's current mode and size, as "WxH WxH".
screen_state() {
  local mode size
  mode=$(xrandr --current | awk '/\*/ { sub(/_.*/, "", $1); print $1; exit }')
  size=$(xdpyinfo | awk '/dimensions:/ { print $2; exit }')
  echo "$mode $size"
}

# Waits up to 5 s for the screen to show mode and size WxH (the watcher
# process restores a moment after the program is gone).
expect_screen() {
  local want="$1 $1" state
  for _ in $(seq 50); do
    state=$(screen_state)
    [ "$state" = "$want" ] && return 0
    sleep 0.1
  done
  echo "screen is '$state', expected '$want'" >&2
  return 1
}

# The demo with the signals' default actions: a shell starts a background
# command with SIGINT and SIGQUIT ignored, and the program keeps what it
# was started with ignored.
run_demo() { exec env --default-signal=INT,QUIT "$ROZEVA_BINARY_DIR/${demo_program:-rozeva}"; }

# Starts the demo in the current folder, accepts the setup dialog's
# defaults (640x480x16, fullscreen) and waits for its frames; sets pid, id.
start_fullscreen() {
  run_demo 2>> "${demo_errors:-/dev/stderr}" & pid=$!
  press "$(wait_named Setup 10)" Return
  id=$(wait_demo 10 "$pid")
  expect_screen 640x480
}

# A folder like assets, with the real textures and module unless told
# otherwise; prints its path.
demo_folder() {
  local folder
  folder=$(mktemp -d)
  cp "$ROZEVA_SOURCE_DIR"/assets/*.bmp "$ROZEVA_SOURCE_DIR"/assets/ru-rudad.it "$folder"/
  echo "$folder"
}

escape_in_fullscreen() {
  set -e; start_fullscreen
  # Fullscreen without a window manager: the window covers the screen.
  xdotool getwindowgeometry "$id" | grep -q 'Position: 0,0' 
  xdotool getwindowgeometry "$id" | grep -q 'Geometry: 640x480'
  import -window root "$shots/display-fullscreen-bare-x.png"
  press "$id" Escape
  expect_exit "$pid" 5 0; expect_screen 1280x1024
}

close_box_in_fullscreen() {  # under the window manager: its Alt+F4 is the close request
  set -e; start_fullscreen
  xdotool getwindowgeometry "$id" | grep -q 'Position: 0,0'
  press "$id" alt+F4
  expect_exit "$pid" 5 0; expect_screen 1280x1024
}

order_15_in_fullscreen() {
  set -e; cd "$(demo_folder)"
  "$ROZEVA_BINARY_DIR/make_short_module" ru-rudad.it
  start_fullscreen
  expect_exit "$pid" 20 0; expect_screen 1280x1024
}

# The same run with every OpenGL call drawn by our layer on OpenGL ES 2.0.
order_15_on_shaders() {
  set -e; cd "$(demo_folder)"
  "$ROZEVA_BINARY_DIR/make_short_module" ru-rudad.it
  export ROZEVA_RENDERER=shaders
  start_fullscreen
  import -window root "$shots/display-fullscreen-shaders.png"
  expect_exit "$pid" 20 0; expect_screen 1280x1024
}

# The demo built on the layer alone, without libGL, plays the same way.
order_15_on_the_layer_alone() {
  set -e; cd "$(demo_folder)"
  "$ROZEVA_BINARY_DIR/make_short_module" ru-rudad.it
  export demo_program=rozeva-on-gl-layer SDL_VIDEO_X11_WMCLASS=rozeva  # the class the rows look for
  start_fullscreen
  import -window root "$shots/display-fullscreen-layer-alone.png"
  expect_exit "$pid" 20 0; expect_screen 1280x1024
}

signal_in_fullscreen() {  # SIGNAL
  set -e; start_fullscreen
  kill -"$1" "$pid"
  expect_exit "$pid" 5 0; expect_screen 1280x1024
}
# Alt combinations are the desktop's: Alt+Q does not end the demo, Alt+F and
# Alt+Space do not leave fullscreen; without a window manager Alt+F4 closes.
alt_keys_in_fullscreen() {
  set -e; start_fullscreen
  press "$id" alt+q alt+f alt+space alt+w
  sleep 0.5
  kill -0 "$pid"
  expect_screen 640x480
  press "$id" alt+F4
  expect_exit "$pid" 5 0; expect_screen 1280x1024
}
sigint_in_fullscreen() { signal_in_fullscreen INT; }
sigterm_in_fullscreen() { signal_in_fullscreen TERM; }
sighup_in_fullscreen() { signal_in_fullscreen HUP; }
sigquit_in_fullscreen() { signal_in_fullscreen QUIT; }

sigkill_in_fullscreen() {  # nothing of the program runs: the watcher restores
  set -e; start_fullscreen
  # The watcher is a program of its own, not a fork of the demo's threads.
  [ "$(ps -o args= --ppid "$pid")" = rozeva-display-watch ]
  kill -KILL "$pid"
  expect_exit "$pid" 5 137; expect_screen 1280x1024
}

# Another client kills the demo's X connection (xdotool windowkill, as
# xkill does): the demo ends on the X I/O error, and the watcher restores.
connection_killed_in_fullscreen() {
  set -e; start_fullscreen
  xdotool windowkill "$id"
  expect_exit "$pid" 5 1; expect_screen 1280x1024
}

# Another client destroys the window (xdotool windowclose): the demo ends
# as its close box would end it, at once, without a stream of X errors.
window_destroyed_in_fullscreen() {
  set -e; demo_errors=$(mktemp); trap 'rm -f "$demo_errors"' EXIT
  start_fullscreen
  xdotool windowclose "$id"
  expect_exit "$pid" 5 0; expect_screen 1280x1024
  ! grep -m 3 -E 'Bad(Drawable|Window)' "$demo_errors" >&2
}

# The same a number of times, fullscreen and windowed, at varied moments
# of a frame: a window request after the loss went on with answers X never
# gave (a size, a map state), corrupting the heap in about one run in three
# or, under a window manager, waiting for ever.
window_destroyed_repeatedly() {
  set -e
  for run in 1 2 3 4 5 6; do
    start_fullscreen
    [ $((run % 2)) -eq 0 ] && { press "$id" f; expect_screen 1280x1024; }
    sleep "0.$((run * 15 % 10))"
    xdotool windowclose "$id"
    expect_exit "$pid" 5 0 || { echo "run $run" >&2; false; }
    expect_screen 1280x1024
  done
}

window_destroyed_in_a_window() {  # under the window manager, which framed it
  set -e; demo_errors=$(mktemp); trap 'rm -f "$demo_errors"' EXIT
  start_fullscreen
  press "$id" f
  expect_screen 1280x1024
  xdotool windowclose "$id"
  expect_exit "$pid" 5 0
  ! grep -m 3 -E 'Bad(Drawable|Window)' "$demo_errors" >&2
}

# The loader's box during start-up, after the switch: a texture is
# missing. Sets pid.
start_with_a_box_up() {
  cd "$(demo_folder)"; rm di03.bmp
  run_demo & pid=$!
  press "$(wait_named Setup 10)" Return
  wait_named Error 10 > /dev/null
  expect_screen 640x480
}

sigterm_while_a_box_is_up() {
  set -e; start_with_a_box_up
  import -window root "$shots/display-box-in-fullscreen.png"
  kill -TERM "$pid"
  expect_exit "$pid" 5 0; expect_screen 1280x1024
}

# Two signals at once while the box is up: the second ends the program by
# its default action, and the mode still comes back.
two_signals_while_a_box_is_up() {
  set -e; start_with_a_box_up
  kill -TERM "$pid"; kill -TERM "$pid"
  for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  wait "$pid" || true
  ! kill -0 "$pid" 2>/dev/null
  expect_screen 1280x1024
}

# A switches to 640x480, B starts on A's 640x480 and also goes fullscreen.
two_copies_first_ends_first() {
  set -e; start_fullscreen; first=$pid; first_id=$id
  start_fullscreen; second=$pid; second_id=$id
  press "$first_id" Escape; expect_exit "$first" 5 0
  expect_screen 1280x1024
  press "$second_id" Escape; expect_exit "$second" 5 0
  expect_screen 1280x1024   # B does not set A's 640x480 again
}

two_copies_second_ends_first() {
  set -e; start_fullscreen; first=$pid; first_id=$id
  start_fullscreen; second=$pid; second_id=$id
  press "$second_id" Escape; expect_exit "$second" 5 0
  expect_screen 640x480     # A is still fullscreen
  press "$first_id" Escape; expect_exit "$first" 5 0
  expect_screen 1280x1024
}

# Under a window manager the window's outer size, frame included, is the
# requested 640x480, also after leaving fullscreen (F), centred on the
# desktop. The frame comes from _NET_FRAME_EXTENTS (left, right, top, bottom).
frame_after_leaving_fullscreen() {
  set -e; start_fullscreen
  press "$id" f
  expect_screen 1280x1024
  sleep 0.5
  read -r left right top bottom < <(xprop -id "$id" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
  [ "$top" -gt 0 ]
  # The client area where X has it (xdotool adds the frame to the position).
  client=$(xwininfo -id "$id" | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 }
                                     /Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h "+" x "+" y }')
  want="$((640 - left - right))x$((480 - top - bottom))+$((320 + left))+$((272 + top))"
  [ "$client" = "$want" ] || { echo "client $client, expected $want" >&2; false; }
  import -window root "$shots/display-window-after-fullscreen-wm.png"
  press "$id" Escape
  expect_exit "$pid" 5 0; expect_screen 1280x1024
}

# Started windowed under a window manager (Tab to Fullscreen, Space clears
# it): the outer size is 640x480, and the setup dialog before it had its
# frame's corner, not its client's, at the screen's centre.
windowed_start_and_dialog_corner() {
  set -e
  run_demo & pid=$!
  setup=$(wait_named Setup 10)
  sleep 0.5
  read -r left right top bottom < <(xprop -id "$setup" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
  [ "$top" -gt 0 ]
  corner=$(xwininfo -id "$setup" | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 }
                                       END { print x "," y }')
  [ "$corner" = "$((640 + left)),$((512 + top))" ] || { echo "dialog client at $corner" >&2; false; }
  import -window root "$shots/display-setup-dialog-wm.png"
  press "$setup" Tab space Return
  id=$(wait_demo 10 "$pid")
  expect_screen 1280x1024
  read -r left right top bottom < <(xprop -id "$id" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
  size=$(xwininfo -id "$id" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }')
  [ "$size" = "$((640 - left - right))x$((480 - top - bottom))" ] || { echo "client $size" >&2; false; }
  press "$id" q
  expect_exit "$pid" 5 0; expect_screen 1280x1024
}

#   what is done                                          scenario                        window manager
row "Escape in fullscreen: exit 0, 1280x1024 back"        escape_in_fullscreen            bare
row "close box in fullscreen: exit 0, 1280x1024 back"     close_box_in_fullscreen         wm
row "order 15 in fullscreen: exit 0, 1280x1024 back"      order_15_in_fullscreen          bare
row "order 15 on the shader renderer: exit 0, restored"   order_15_on_shaders             bare
row "order 15 built on the layer alone: exit 0, restored" order_15_on_the_layer_alone     bare
row "Alt+Q/F/Space/W: nothing; Alt+F4: exit 0, restored"  alt_keys_in_fullscreen          bare
row "SIGINT in fullscreen: exit 0, 1280x1024 back"        sigint_in_fullscreen            bare
row "SIGTERM in fullscreen: exit 0, 1280x1024 back"       sigterm_in_fullscreen           bare
row "SIGHUP in fullscreen: exit 0, 1280x1024 back"        sighup_in_fullscreen            bare
row "SIGQUIT in fullscreen: exit 0, 1280x1024 back"       sigquit_in_fullscreen           bare
row "SIGKILL in fullscreen: 137, 1280x1024 back"          sigkill_in_fullscreen           bare
row "SIGTERM under the Error box: exit 0, 1280x1024"      sigterm_while_a_box_is_up       bare
row "two SIGTERMs under the Error box: 1280x1024 back"    two_signals_while_a_box_is_up   bare
row "two copies, first ends first: 1280x1024 stays"       two_copies_first_ends_first     bare
row "two copies, second ends first: 640x480 until first"  two_copies_second_ends_first    bare
row "leaving fullscreen under a WM: 640x480 outer size"   frame_after_leaving_fullscreen  wm
row "windowed under a WM: 640x480 outer, dialog corner"   windowed_start_and_dialog_corner wm
row "window destroyed in fullscreen: exit 0, restored"    window_destroyed_in_fullscreen  bare
row "X connection killed in fullscreen: 1, restored"      connection_killed_in_fullscreen bare
row "window destroyed, windowed under a WM: exit 0"       window_destroyed_in_a_window    wm
row "window destroyed in fullscreen under a WM: exit 0"   window_destroyed_in_fullscreen  wm
row "window destroyed 6 times, bare: exit 0 each time"    window_destroyed_repeatedly     bare
row "window destroyed 6 times under a WM: exit 0 each"    window_destroyed_repeatedly     wm

[ "$failures" -eq 0 ] && echo "all rows passed"
exit "$failures"
