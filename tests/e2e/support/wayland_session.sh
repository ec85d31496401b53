# Shared by the end-to-end scripts (sourced, not run): a Wayland desktop of
# its own per scenario, with its X server (Xwayland), nested in an Xvfb so
# that a screenshot of the Xvfb shows what the user sees.
#
# Each scenario runs in new mount, network and process namespaces: a /tmp
# of its own (X sockets and lock files, XDG_RUNTIME_DIR made there with
# mode 0700; private_tmp), X display numbers of its own, and every process it started
# ends with it. As root that needs nothing more; other users get a user
# namespace in which they are root.

export nested_screen=1280x1024   # the Xvfb, and the compositor's output in it

# Runs the command in new mount, network and process namespaces.
in_private_namespaces() {
  local private=(unshare --mount --net --pid --fork --mount-proc --propagation private)
  [ "$(id -u)" -eq 0 ] || private+=(--map-root-user)
  "${private[@]}" "$@"
}

# A tmpfs of its own over /tmp. The source and build folders, which a
# checkout under /tmp has there, are bound back in their places from the
# /tmp underneath, reached through a descriptor opened before (and not
# canonicalized by mount, which would name the new /tmp again).
private_tmp() {
  local under folder folders=()
  for folder in "$ROZEVA_SOURCE_DIR" "$ROZEVA_BINARY_DIR"; do
    folder=$(realpath "$folder")
    [[ $folder == /tmp/* ]] && folders+=("${folder#/tmp/}")
  done
  exec {under}< /tmp
  mount -t tmpfs -o mode=1777 private-tmp /tmp || return 1
  for folder in "${folders[@]}"; do
    mkdir -p "/tmp/$folder" && mount --bind --no-canonicalize "/proc/self/fd/$under/$folder" "/tmp/$folder" || return 1
  done
  exec {under}<&-
}

# Runs the function named $2 on the compositor $1 (weston or mutter). Inside,
# DISPLAY names the compositor's Xwayland and OUTER_DISPLAY the Xvfb.
on_compositor() {
  local compositor=$1 scenario=$2
  if in_private_namespaces bash ${E2E_TRACE:+-x} -c "$(declare -f); start_desktop $compositor && $scenario"; then
    echo "passed: $scenario on $compositor"
  else
    echo "FAILED: $scenario on $compositor"; failures=$((failures + 1))
  fi
}

# Waits up to $2 seconds for the command $1 to succeed.
wait_for() {
  local seconds=$2
  for _ in $(seq $((seconds * 10))); do
    eval "$1" > /dev/null 2>&1 && return 0
    sleep 0.1
  done
  echo "gave up waiting for: $1" >&2
  return 1
}

# The Xvfb, the compositor and its Xwayland, with a window manager
# answering; sets DISPLAY, OUTER_DISPLAY (and XAUTHORITY for mutter).
start_desktop() {
  local compositor=$1 log number
  private_tmp || return 1
  mkdir -m 1777 /tmp/.X11-unix
  XDG_RUNTIME_DIR=$(mktemp -d) && export XDG_RUNTIME_DIR
  log=$XDG_RUNTIME_DIR/compositor.log
  export OUTER_DISPLAY=:9
  Xvfb "$OUTER_DISPLAY" -screen 0 "${nested_screen}x24" -nolisten tcp -noreset 2> /dev/null &
  wait_for "xdpyinfo -display $OUTER_DISPLAY" 20 || return 1
  case $compositor in
    weston)
      DISPLAY=$OUTER_DISPLAY weston --backend=x11-backend.so --xwayland --idle-time=0 \
        --width="${nested_screen%x*}" --height="${nested_screen#*x}" > "$log" 2>&1 &
      wait_for "grep -q 'xserver listening on display' $log" 30 || { cat "$log" >&2; return 1; }
      number=$(sed -n 's/.*xserver listening on display :\([0-9]*\).*/\1/p' "$log" | head -1)
      ;;
    mutter)
      # Mutter wants a session bus, and the bus a machine id, which a freshly
      # made root may hold empty; its nested output takes the size asked here.
      if [ -e /etc/machine-id ] && [ ! -s /etc/machine-id ]; then
        dbus-uuidgen > /tmp/machine-id && mount --bind /tmp/machine-id /etc/machine-id
      fi
      DISPLAY=$OUTER_DISPLAY MUTTER_DEBUG_DUMMY_MODE_SPECS=$nested_screen \
        dbus-run-session -- mutter --nested --wayland > "$log" 2>&1 &
      wait_for "grep -q 'Using public X11 display' $log" 30 || { cat "$log" >&2; return 1; }
      number=$(sed -n 's/.*Using public X11 display :\([0-9]*\).*/\1/p' "$log" | head -1)
      XAUTHORITY=$(ls "$XDG_RUNTIME_DIR"/.mutter-Xwaylandauth.* | head -1) && export XAUTHORITY
      ;;
    *) echo "unknown compositor $compositor" >&2; return 1 ;;
  esac
  export DISPLAY=":$number" COMPOSITOR=$compositor
  wait_for "xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'" 30 || return 1
  # The pointer, which the compositor draws, away from the output's corners.
  DISPLAY=$OUTER_DISPLAY xdotool mousemove "$((${nested_screen%x*} / 2))" "$((${nested_screen#*x} / 2))"
}

# A compositor gives the keyboard to the window its window manager
# activates, not to a bare X focus request (x_session.sh's press).
export focus_request=windowactivate

# Types the keys on the window until the condition holds, a few times: a
# compositor hands the keyboard to a window a moment after activating it,
# and keys typed before then are lost.
press_until() {  # window condition keys...
  local id=$1 condition=$2; shift 2
  for _ in 1 2 3 4 5; do
    press "$id" "$@"
    wait_for "$condition" 5 2> /dev/null && return 0
  done
  echo "no effect of $* on window $id: $condition" >&2
  return 1
}

# A screenshot of what the user sees: the compositor's output on the Xvfb.
screenshot() {
  import -display "$OUTER_DISPLAY" -window root "$1"
}
