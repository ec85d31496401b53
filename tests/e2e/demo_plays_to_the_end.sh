#!/usr/bin/env bash
# The real program with the real files on a 640x480x16 screen, where the
# default fullscreen mode is granted: OK in the setup dialog, then the demo
# plays by itself to order 15 and ends with exit code 0. Screenshots taken
# in the middle of a few orders must show that order's scene.
set -euo pipefail

src=${ROZEVA_SOURCE_DIR:?}
bin=${ROZEVA_BINARY_DIR:?}/rozeva
shots=${ROZEVA_SHOTS_DIR:-${ROZEVA_BINARY_DIR}/e2e-shots}
order_ms=8000   # every order of ru-rudad.it lasts 8 s
last_order=15
late_end_ms=3000  # room for slow frames on a busy machine; music running slow took 6 to 10 s more

# Runs itself again on a screen of its own.
if [ -z "${ROZEVA_E2E_INNER:-}" ]; then
  exec env ROZEVA_E2E_INNER=1 xvfb-run -a -s "-screen 0 640x480x16 -noreset" bash "$0" "$@"
fi
export SDL_AUDIODRIVER=dummy
mkdir -p "$shots"

cd "$src/assets"
"$bin" &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT

dialog=$(xdotool search --sync --name '^Setup$' | head -n 1)
xdotool windowfocus --sync "$dialog"
xdotool key Return

# The caption shows the frame rate once frames run, right after the music
# started at the end of the demo's start-up: that is the clock of the scenes.
# (xdotool cannot read SDL's UTF-8 window names; xwininfo can.)
caption_has_fps() { xwininfo -root -tree | grep -q '"Ro Zeva : (640x480x16) fps='; }
for _ in $(seq 1 300); do
  caption_has_fps && break
  sleep 0.05
done
caption_has_fps || { echo "the demo never showed a frame rate"; exit 1; }
start=$(date +%s%3N)

ms_since_start() { echo $(($(date +%s%3N) - start)); }

# Three shots well inside each of these orders, a quarter and a half turn of
# the light apart (it circles every 1.26 s): where its white highlight lies
# on a face the texture shows untinted, and a moving camera can leave a line
# of text edge-on for a moment. (The caption shows up to half a second after the
# first frame, so the shots stay clear of the orders' ends.)
shoot() {  # order, ms into the order, name
  local wait_ms=$(($1 * order_ms + $2 - $(ms_since_start)))
  if [ "$wait_ms" -gt 0 ]; then sleep "$((wait_ms / 1000)).$(printf %03d $((wait_ms % 1000)))"; fi
  import -window root "$shots/$3.png"
}
for order in 0 1 4 6 8 10 12 14; do
  shoot "$order" 2000 "order-$order-a"
  shoot "$order" 3570 "order-$order-b"
  shoot "$order" 5150 "order-$order-c"
done

# It ends by itself once order 15 is heard.
status=0
for _ in $(seq 1 600); do
  kill -0 $pid 2>/dev/null || break
  sleep 0.1
done
if kill -0 $pid 2>/dev/null; then
  echo "the demo was still running $(ms_since_start) ms after it started"
  exit 1
fi
wait $pid || status=$?
trap - EXIT
ended=$(ms_since_start)
echo "ended after $ended ms with exit code $status"
[ "$status" -eq 0 ] || { echo "exit code $status"; exit 1; }
if [ "$ended" -lt $((last_order * order_ms - 1000)) ]; then
  echo "ended before order $last_order"
  exit 1
fi
# Without a sound card the music keeps time by the clock, busy machine or
# not: the demo lasts its two minutes, not seconds more.
if [ "$ended" -gt $((last_order * order_ms + late_end_ms)) ]; then
  echo "ended $((ended - last_order * order_ms)) ms after order $last_order began"
  exit 1
fi

/usr/bin/python3 "$src/tests/e2e/scene_colours.py" "$shots"
