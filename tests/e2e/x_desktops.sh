#!/usr/bin/env bash
# Fullscreen with a real mode change on plain X desktops: window managers
# with a panel, two monitors side by side with the primary on the right, a
# monitor turned to portrait, the window manager ending fullscreen by
# itself, and the focus going to another program. Each row runs the real
# program on a fresh X server of its layout, accepts the setup dialog's
# defaults (640x480 fullscreen) and checks where the window lies, which
# window is on top at the bottom of the picture (where panels sit), and
# that every output is back as it was on the way out.
set -uo pipefail

source "$ROZEVA_SOURCE_DIR/tests/e2e/support/prologue.sh"
scratch=$(mktemp -d); trap 'rm -rf "$scratch"' EXIT

# A panel with a task list and a clock at the bottom. tint2's own default
# keeps it above every window: xfwm4 then draws it over fullscreen windows
# too (an xmessage made fullscreen with wmctrl shows it), so the xfwm4 rows
# keep it in the normal layer, as xfce's own panel is.
printf 'panel_items = TC\npanel_size = 100%% 30\npanel_position = bottom center horizontal\ntime1_format = %%H:%%M\n' \
  > "$scratch/tint2rc"
{ cat "$scratch/tint2rc"; echo 'panel_layer = normal'; } > "$scratch/tint2rc-normal"

# Xorg's dummy driver: sixteen outputs, of which two are lit here. The
# server itself, not Debian's /usr/bin/Xorg wrapper (which lets only root
# or the console's user start it), so that any user can run the rows.
cat > "$scratch/dummy.conf" <<'CONF'
Section "Device"
  Identifier "dummy"
  Driver "dummy"
  VideoRam 256000
EndSection
Section "Monitor"
  Identifier "monitor"
  HorizSync 5.0-1000.0
  VertRefresh 5.0-200.0
EndSection
Section "Screen"
  Identifier "screen"
  Device "dummy"
  Monitor "monitor"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Virtual 4096 2048
  EndSubSection
EndSection
CONF

# Starts an X server that prints its display number on descriptor 3; sets
# display. The rest of the arguments are the command.
start_server() {
  local fifo
  fifo=$(mktemp -u) && mkfifo "$fifo"
  "$@" 3> "$fifo" 2> /dev/null & servers+=($!)
  read -r -t 20 display < "$fifo"
  rm -f "$fifo"
  [ -n "$display" ]
}

# The layouts. one: a 1280x1024 screen that also offers 640x480. two: a
# 1024x768 monitor on the left, the primary 1280x1024 one on its right.
# portrait: one 1024x768 monitor turned left (768x1024), in Xephyr.
set_up_layout() {
  case $1 in
    one)
      start_server Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset || return 1
      export DISPLAY=":$display"
      xrandr --newmode "640x480_60" 23.75 640 664 720 800 480 483 487 500 -hsync +vsync
      xrandr --addmode screen 640x480_60 ;;
    two)
      start_server /usr/lib/xorg/Xorg -displayfd 3 -config "$scratch/dummy.conf" -logfile "$scratch/xorg.$RANDOM.log" \
        -nolisten tcp -noreset || return 1
      export DISPLAY=":$display"
      xrandr --addmode DUMMY1 1280x1024 && xrandr --addmode DUMMY1 640x480 || return 1
      xrandr --output DUMMY0 --mode 1024x768 --pos 0x0 --output DUMMY1 --mode 1280x1024 --pos 1024x0 \
        --primary --fb 2304x1024 ;;
    portrait)
      start_server Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset || return 1
      DISPLAY=":$display" start_server Xephyr -displayfd 3 -screen 1024x768 -nolisten tcp -noreset || return 1
      export DISPLAY=":$display"
      xrandr -o left 2> /dev/null ;;
  esac
}

start_desktop() {  # window manager, panel
  case $1 in
    none) ;;
    # mutter 48 ignores a plain focus request from another client; it
    # takes the EWMH activation a pager would send.
    mutter) dbus-run-session -- mutter --x11 --replace > /dev/null 2>&1 & helpers+=($!)
      export focus_request=windowactivate ;;
    xfwm4) dbus-run-session -- xfwm4 --compositor=off > /dev/null 2>&1 & helpers+=($!) ;;
    openbox) openbox --sm-disable > /dev/null 2>&1 & helpers+=($!) ;;
    *) "$1" > /dev/null 2>&1 & helpers+=($!) ;;
  esac
  if [ "$1" != none ] && [ "$1" != twm ]; then
    for _ in $(seq 100); do
      xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
      sleep 0.1
    done
  fi
  [ "$1" = twm ] && sleep 1  # twm announces nothing
  if [ "$2" != none ]; then
    tint2 -c "$scratch/$2" > /dev/null 2>&1 & helpers+=($!)
    for _ in $(seq 50); do xdotool search --class '^tint2$' > /dev/null 2>&1 && break; sleep 0.1; done
  fi
}

row() {  # what scenario layout window-manager panel
  local what=$1 scenario=$2 layout=$3 servers=() helpers=() display focus_request=windowfocus
  [[ "$scenario $layout $4" =~ ${E2E_ONLY:-.} ]] || return 0
  if set_up_layout "$layout"; then
    start_desktop "$4" "$5"
    export layout window_manager=$4
    if bash ${E2E_TRACE:+-x} -c "$(declare -f); $scenario"; then
      echo "ok: $what"
    else
      echo "FAILED: $what"; failures=$((failures + 1))
    fi
  else
    echo "FAILED: no X server for $what"; failures=$((failures + 1))
  fi
  for pid in "${helpers[@]}"; do kill "$pid" 2> /dev/null; wait "$pid" 2> /dev/null; done
  for ((i = ${#servers[@]} - 1; i >= 0; i--)); do kill "${servers[i]}"; wait "${servers[i]}" 2> /dev/null; done
}

# Every lit output as "name WxH+X+Y[ rotation]", one a line. The dummy
# driver's second output is lit while it reports itself disconnected.
outputs() {
  xrandr --current 2> /dev/null | awk '/ (dis)?connected/ { for (i = 3; i <= NF; i++) if ($i ~ /^[0-9]+x[0-9]+\+/) {
    rotation = ($(i + 1) ~ /^(left|right|inverted)$/) ? " " $(i + 1) : ""; print $1, $i rotation; break } }'
}

# Waits up to 5 s for the outputs to be as given.
expect_outputs() {
  local want=$1 state
  for _ in $(seq 50); do
    state=$(outputs)
    [ "$state" = "$want" ] && return 0
    sleep 0.1
  done
  printf 'outputs are\n%s\nexpected\n%s\n' "$state" "$want" >&2
  return 1
}

# The outputs of each layout before the demo, and with its 640x480.
desktop_outputs() {
  case $layout in
    one) echo "screen 1280x1024+0+0" ;;
    two) printf 'DUMMY0 1024x768+0+0\nDUMMY1 1280x1024+1024+0\n' ;;
    portrait) echo "default 768x1024+0+0 left" ;;
  esac
}
demo_outputs() {
  case $layout in
    one) echo "screen 640x480+0+0" ;;
    two) printf 'DUMMY0 1024x768+0+0\nDUMMY1 640x480+1024+0\n' ;;
    portrait) echo "default 480x640+0+0 left" ;;
  esac
}
# Where the picture must lie: the output whose mode changed.
picture_area() {
  case $layout in
    one) echo "640x480+0+0" ;;
    two) echo "640x480+1024+0" ;;
    portrait) echo "480x640+0+0" ;;
  esac
}

# The client area of a window where X has it, as WxH+X+Y.
client_area() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 }
                           /Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h "+" x "+" y }'
}

# True when the window (or the window manager's frame around it) is the
# top one at the point.
on_top_at() {  # window x y
  local top
  top=$(xdotool mousemove "$2" "$3" getmouselocation | sed 's/.*window://')
  [ "$top" = "$1" ] || xwininfo -id "$top" -tree | grep -q "^ *$(printf '0x%x' "$1") "
}

# The picture covers the output whose mode changed, above any panel:
# checked at the middle of its bottom edge, where panels sit.
expect_picture_covers() {  # window
  local want area w h x y
  want=$(picture_area)
  for _ in $(seq 30); do
    area=$(client_area "$1")
    [ "$area" = "$want" ] && break
    sleep 0.1
  done
  [ "$area" = "$want" ] || { echo "picture at $area, expected $want" >&2; return 1; }
  IFS='x+' read -r w h x y <<< "$want"
  on_top_at "$1" $((x + w / 2)) $((y + h - 5)) || { echo "another window is on top of the picture" >&2; return 1; }
}

start_fullscreen() {
  expect_outputs "$(desktop_outputs)"
  exec_demo & pid=$!
  press "$(wait_named Setup 10)" Return
  id=$(wait_demo 10 "$pid")
  expect_outputs "$(demo_outputs)"
}
exec_demo() { exec env --default-signal=INT,QUIT "$ROZEVA_BINARY_DIR/rozeva"; }

escape_and_restored() {
  press "$id" Escape
  expect_exit "$pid" 5 0
  expect_outputs "$(desktop_outputs)"
}

# Rows 1-3: the picture covers the changed output, above the panel.
covers_the_output() {
  set -e; start_fullscreen
  expect_picture_covers "$id"
  sleep 0.5
  import -window root "$shots/desktop-$layout-$window_manager.png"
  escape_and_restored
}

# Two monitors: the setup dialog's corner at the primary output's middle
# (as on a one-monitor desktop), the boxes centred on it; left alone on
# the way out whatever the way.
dialog_and_box_on_the_primary() {
  set -e
  folder=$(mktemp -d)
  cp "$ROZEVA_SOURCE_DIR"/assets/*.bmp "$ROZEVA_SOURCE_DIR"/assets/ru-rudad.it "$folder"/
  cd "$folder"; rm di03.bmp
  exec_demo & pid=$!
  setup=$(wait_named Setup 10)
  corner=$(client_area "$setup" | sed 's/^[0-9]*x[0-9]*+//')
  [ "$corner" = "$((1024 + 640))+512" ] || { echo "dialog client at $corner" >&2; false; }
  press "$setup" Return
  box=$(wait_named Error 10)
  expect_outputs "$(demo_outputs)"
  IFS='x+' read -r w h x y <<< "$(client_area "$box")"
  # Centred on the 640x480 primary, within a pixel or two of rounding.
  [ $((x + w / 2 - 1024 - 320)) -ge -2 ] && [ $((x + w / 2 - 1024 - 320)) -le 2 ] &&
    [ $((y + h / 2 - 240)) -ge -2 ] && [ $((y + h / 2 - 240)) -le 2 ] ||
    { echo "box at ${w}x$h+$x+$y" >&2; false; }
  import -window root "$shots/desktop-two-box.png"
  kill -TERM "$pid"
  expect_exit "$pid" 5 0
  expect_outputs "$(desktop_outputs)"
}

# twm honours no fullscreen request: the window is the borderless one at
# the origin it always was (twm still gives it a title bar).
placed_at_the_origin() {
  set -e; start_fullscreen
  [ "$(client_area "$id" | cut -d+ -f1,2)" = "640x480+0" ] || { echo "window at $(client_area "$id")" >&2; false; }
  ! xprop -id "$id" _NET_WM_STATE | grep -q FULLSCREEN
  escape_and_restored
}

sigkill_restores() {
  set -e; start_fullscreen
  kill -KILL "$pid"
  expect_exit "$pid" 5 137
  expect_outputs "$(desktop_outputs)"
}

# Row 4: fullscreen ended from outside (wmctrl, as sway ends it when
# another window takes the focus): the demo follows at once (the desktop's
# mode back, a window again), and one F is fullscreen again.
wm_ends_fullscreen() {
  set -e; start_fullscreen
  wmctrl -i -r "$id" -b remove,fullscreen
  expect_outputs "$(desktop_outputs)"
  for _ in $(seq 30); do xprop -id "$id" _NET_FRAME_EXTENTS | grep -q '= [1-9]' && break; sleep 0.1; done
  xprop -id "$id" _NET_FRAME_EXTENTS | grep -q '= [1-9]'   # framed again
  press "$id" f
  expect_outputs "$(demo_outputs)"
  expect_picture_covers "$id"
  escape_and_restored
}

# Row 5: the focus goes to another program (what Alt+Tab does): the
# desktop's mode is back and the demo iconified, playing on; given the
# focus back, it is fullscreen in its mode again.
focus_goes_elsewhere() {
  set -e; start_fullscreen
  xmessage -name elsewhere "another program" 2> /dev/null & other=$!
  trap "kill $other" EXIT
  other_id=$(for _ in $(seq 50); do xdotool search --classname '^elsewhere$' && break; sleep 0.1; done | head -1)
  wmctrl -i -a "$other_id"
  expect_outputs "$(desktop_outputs)"
  for _ in $(seq 30); do xprop -id "$id" WM_STATE | grep -q Iconic && break; sleep 0.1; done
  xprop -id "$id" WM_STATE | grep -q 'window state: Iconic'
  import -window root "$shots/desktop-focus-elsewhere.png"
  caption=$(xdotool getwindowname "$id"); sleep 1
  [ "$(xdotool getwindowname "$id")" != "$caption" ]   # still running: the frame rate goes on
  wmctrl -i -a "$id"
  expect_outputs "$(demo_outputs)"
  expect_picture_covers "$id"
  escape_and_restored
}

#   what is done                                              scenario                      layout   WM      panel
row "mutter with a panel: the picture covers, above it"      covers_the_output             one      mutter  tint2rc
row "xfwm4 with a panel: the picture covers, above it"       covers_the_output             one      xfwm4   tint2rc-normal
row "icewm and its taskbar: the picture covers, above it"    covers_the_output             one      icewm   none
row "openbox with a panel: the picture covers, above it"     covers_the_output             one      openbox tint2rc
row "twm: at the origin as before, no fullscreen asked"      placed_at_the_origin          one      twm     none
row "no window manager: borderless at the origin, covers"    covers_the_output             one      none    none
row "two monitors, bare: the primary (right) output covered" covers_the_output             two      none    none
row "two monitors, openbox: the primary output covered"      covers_the_output             two      openbox tint2rc
row "two monitors: dialog and box on the primary, restored"  dialog_and_box_on_the_primary two      none    none
row "two monitors: SIGKILL, both outputs as they were"       sigkill_restores              two      none    none
row "portrait output, bare: stays turned, covered, restored" covers_the_output             portrait none    none
row "portrait output, openbox: turned, covered, restored"    covers_the_output             portrait openbox none
row "portrait output: SIGKILL, 768x1024 left again"          sigkill_restores              portrait none    none
row "window manager ends fullscreen: one F re-enters"        wm_ends_fullscreen            one      openbox none
row "focus to another program: desktop mode, iconified"      focus_goes_elsewhere          one      openbox tint2rc

[ "$failures" -eq 0 ] && echo "all rows passed"
exit "$failures"
