# Shared by the end-to-end scripts (sourced, not run): an X server of its own
# per scenario, and the waits and keys that drive the real program there.
# The calling script sets caption_pattern and counts `failures`.

# Runs the function named $1 on a fresh X server started with the remaining
# arguments. The server picks its own free display number (-displayfd), so
# parallel runs never collide; -noreset, because a server that resets when
# its last client leaves can refuse the next one while it does.
on_server() {
  local scenario=$1 fifo display server
  shift
  fifo=$(mktemp -u) && mkfifo "$fifo"
  Xvfb -displayfd 3 -nolisten tcp -noreset "$@" 3> "$fifo" 2> /dev/null & server=$!
  read -r -t 20 display < "$fifo"
  rm -f "$fifo"
  if [ -z "$display" ]; then
    echo "FAILED: no X server for $scenario"; failures=$((failures + 1)); kill "$server"; return
  fi
  if DISPLAY=":$display" bash ${E2E_TRACE:+-x} -c "$(declare -f); $scenario"; then
    echo "passed: $scenario"
  else
    echo "FAILED: $scenario ($*)"; failures=$((failures + 1))
  fi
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

# Waits up to $1 seconds for a demo window (of process $2, if given) whose
# caption matches $caption_pattern; prints its id.
wait_demo() {
  local seconds=$1 pid=${2:-} id name
  for _ in $(seq $((seconds * 10))); do
    for id in $(xdotool search --all ${pid:+--pid "$pid"} --class '^rozeva$' 2>/dev/null); do
      name=$(xdotool getwindowname "$id" 2>/dev/null)
      if [[ $name =~ $caption_pattern ]]; then echo "$id"; return 0; fi
    done
    sleep 0.1
  done
  echo "no demo window with a frame-rate caption" >&2
  return 1
}

# Focuses the window and types the keys. A window that has just changed its
# style is unmapped for a moment while the window manager frames it again;
# focusing it then fails, so focusing is tried again. focus_request names
# the xdotool command that asks for the focus (windowfocus by default).
press() {  # window keys...
  local id=$1; shift
  for _ in $(seq 30); do
    xdotool "${focus_request:-windowfocus}" --sync "$id" 2> /dev/null && break
    sleep 0.1
  done
  xdotool key --delay 50 "$@"
}

# Waits up to $2 seconds for process $1 to end; checks its exit code is $3.
expect_exit() {
  local pid=$1 seconds=$2 expected=$3 code
  for _ in $(seq $((seconds * 10))); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then echo "program still running" >&2; kill -9 "$pid"; return 1; fi
  wait "$pid" && code=0 || code=$?
  [ "$code" -eq "$expected" ] || { echo "exit code $code, expected $expected" >&2; return 1; }
}
