#!/bin/bash
# The order the player answers against the order heard, per audio path: a
# sound server of the benchmark's own (PulseAudio, or PipeWire with its
# PulseAudio server and WirePlumber) with a null sink as the default output,
# SDL's own choice ("default") and its pulseaudio, pipewire and alsa drivers
# in turn (alsa reaches the server through the pulse plugin). Prints one
# RESULT line per path.
#
# Needs: apt-get install pulseaudio pulseaudio-utils pipewire pipewire-bin
#        pipewire-pulse wireplumber libasound2-plugins dbus
# Usage: bench/audio_path_sync.sh BUILD_DIR [MODULE] [CHANGES]
#        (SERVERS="pulseaudio pipewire" and DRIVERS="default pulseaudio pipewire alsa" choose;
#        PIPEWIRE_SETTINGS="clock.force-rate 44100" changes PipeWire's graph)
set -u
build=$(cd "${1:?usage: audio_path_sync.sh BUILD_DIR [MODULE] [CHANGES]}" && pwd)
module=$(realpath "${2:-$(dirname "$0")/../assets/ru-rudad.it}")
changes=${3:-6}
servers=${SERVERS:-pulseaudio pipewire}
drivers=${DRIVERS:-default pulseaudio pipewire alsa}

run_dir=$(mktemp -d /tmp/audio-path-sync.XXXXXX)
pids=()
stop_server() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null; done
  pids=()
  unset DBUS_SESSION_BUS_ADDRESS
}
trap 'stop_server; rm -rf "$run_dir"' EXIT

# A private session: its own runtime folder, so no desktop's server is used.
export XDG_RUNTIME_DIR=$run_dir/runtime HOME=$run_dir/home
export XDG_CONFIG_HOME=$run_dir/home/.config XDG_STATE_HOME=$run_dir/home/.state
unset PULSE_SERVER PIPEWIRE_REMOTE DBUS_SESSION_BUS_ADDRESS
mkdir -p -m 700 "$XDG_RUNTIME_DIR" "$HOME"

wait_for_pulse() {
  for _ in $(seq 100); do pactl info >/dev/null 2>&1 && return 0; sleep 0.1; done
  echo "the sound server did not start" >&2
  return 1
}

start_server() {
  case $1 in
    pulseaudio)
      pulseaudio -n --daemonize=no --exit-idle-time=-1 --log-target=file:"$run_dir/pulseaudio.log" \
        -L module-native-protocol-unix -L "module-null-sink sink_name=bench" \
        -L "module-default-device-restore" >/dev/null 2>&1 &
      pids+=($!) ;;
    pipewire)
      # WirePlumber, which links the streams, wants a session bus.
      dbus-daemon --session --nofork --address="unix:path=$XDG_RUNTIME_DIR/bus" >/dev/null 2>&1 &
      pids+=($!)
      export DBUS_SESSION_BUS_ADDRESS="unix:path=$XDG_RUNTIME_DIR/bus"
      sleep 0.3
      pipewire >"$run_dir/pipewire.log" 2>&1 &
      pids+=($!)
      sleep 0.5
      wireplumber >"$run_dir/wireplumber.log" 2>&1 &
      pids+=($!)
      pipewire-pulse >"$run_dir/pipewire-pulse.log" 2>&1 &
      pids+=($!) ;;
  esac
  wait_for_pulse || return 1
  if [ "$1" = pipewire ]; then
    pactl load-module module-null-sink sink_name=bench >/dev/null
    # e.g. PIPEWIRE_SETTINGS="clock.force-rate 44100" or "clock.force-quantum 2048"
    # ("clock.force-rate 44100;clock.force-quantum 2048" for both)
    IFS=';' read -ra settings <<<"${PIPEWIRE_SETTINGS:-}"
    for setting in "${settings[@]}"; do pw-metadata -n settings 0 $setting >/dev/null; done
  fi
  pactl set-default-sink bench
  sleep 0.5
  echo "server: $(pactl info | sed -n 's/^Server Name: //p'), sink rate $(pactl list sinks short | awk '$2=="bench"{print $5}')"
}

for server in $servers; do
  start_server "$server" || { stop_server; continue; }
  for driver in $drivers; do
    echo "== server $server, SDL driver $driver"
    # "default": SDL's own choice, as a desktop session gets it.
    if [ "$driver" = default ]; then unset SDL_AUDIODRIVER; else export SDL_AUDIODRIVER=$driver; fi
    timeout 300 "$build/audio_path_sync" "$module" "$changes" | sed "s/^RESULT /RESULT server=$server /"
  done
  stop_server
done
