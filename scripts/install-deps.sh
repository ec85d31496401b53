#!/usr/bin/env bash
# Installs every Debian package the build, the demo and the tests need.
# Idempotent: packages already present are left alone.
set -euo pipefail

PACKAGES=(
  # build
  build-essential cmake pkg-config clang libclang-rt-dev
  # platform layer; FLTK's CMake package refuses to load without its `fluid`
  libsdl2-dev libfltk1.3-dev fluid libxft-dev libfreetype-dev libfontconfig-dev
  libgl-dev libglu1-mesa-dev libgl1-mesa-dri libopenmpt-dev libasound2-dev libpng-dev libxrandr-dev
  fonts-dejavu-core fonts-dejavu-extra
  # tests: headless display, driving windows, foreign files, sound checks
  libgtest-dev xvfb xauth xdotool x11-utils x11-xserver-utils openbox imagemagick python3-pil
  openmpt123 sox
  # tests: Wayland desktops with their X server (weston, GNOME's mutter), keyboard layouts
  weston xwayland mutter dbus x11-xkb-utils mount
  # tests: the session bus's autolaunch (dbus-launch), as desktops have it
  dbus-x11
  # tests: plain X desktops (window managers, a panel), two monitors (Xorg dummy), a turned one (Xephyr)
  xfwm4 icewm tint2 twm wmctrl xserver-xorg-core xserver-xorg-video-dummy xserver-xephyr
  # tests of the browser build: headless Chromium driven by Selenium; Firefox ESR in a
  # window, read through its own WebDriver BiDi, playing into a sound server of the test's own
  chromium chromium-driver python3-selenium firefox-esr python3-websocket pulseaudio pulseaudio-utils
  # the capture's video path (optional for users, tested here)
  ffmpeg
  # the Debian package (Depends from the binaries), checks of its desktop files, Debian's package checker
  dpkg-dev file desktop-file-utils appstream lintian
  # benchmark peers
  libstb-dev libftgl-dev
)

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }

# A PipeWire desktop's pipewire-audio conflicts with PulseAudio's server:
# apt would remove the desktop's sound to put it in. There the tests' own
# PulseAudio server is left out (the Firefox test that listens to it is
# then skipped), and nothing already installed is ever removed (--no-remove).
leave_out=
if installed pipewire-audio; then
  leave_out=pulseaudio
  echo "pulseaudio left out: this desktop's pipewire-audio conflicts with it (the Firefox sound test is skipped)"
fi

missing=()
for p in "${PACKAGES[@]}"; do
  [ "$p" = "$leave_out" ] && continue
  installed "$p" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=
[ "$(id -u)" -eq 0 ] || SUDO=sudo
echo "installing: ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends --no-remove "${missing[@]}"
