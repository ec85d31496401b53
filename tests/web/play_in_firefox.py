#!/usr/bin/python3
"""The browser build played in Firefox ESR, in a real window with a sound
server of its own, as a viewer would: the setup dialog, OK with the music
heard from the sink, the scene following the heard order to order 15 and a
clean console at the end, a missing texture's box, the keys, and the page
started again and again without a start losing its music or hanging.

  /usr/bin/python3 tests/web/play_in_firefox.py SITE_DIR SHORT_MODULE [STARTS]

SITE_DIR is what `make web` builds; SHORT_MODULE a module from
tools/make_short_module (order 15 after about four seconds); STARTS the
number of starts in a row (default 6). Screenshots, and for a failed case
the console, go to $ROZEVA_WEB_SHOTS (default: web-shots next to SITE_DIR).
Exit code 0 when every case passes.
"""
import os
import shutil
import statistics
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from demo_checks import (FULLSCREEN, INSTALL_SAMPLER, LAST_ORDER, VIEWPORT, Cases,  # noqa: E402
                         check_missing_texture_box, check_setup_dialog_texts, copy_site, copy_site_without,
                         desktop_texture_names, fail_with_evidence, follows_heard_order, frames_still_coming)
from firefox import BidiError, Display, Firefox, console_faults  # noqa: E402
from page_markers import MARKER_TIMEOUT_S  # noqa: E402
from site_server import Site, shots_folder  # noqa: E402
from sound_sink import SoundSink  # noqa: E402

DEFAULT_STARTS = 6
# The music must be heard this soon after OK (the page gives a context up
# after 8 s; Firefox's took up to 1.8 s).
MUSIC_WITHIN_S = 8
# A page whose frames stand still this long while it plays has hung.
HUNG_AFTER_S = 20
# Of the stretches between the first sound and the end, this share at least
# must sound (the short module has no rests).
MIN_SOUNDING_SHARE = 0.9

# Each audio context's resume() and when it was answered, in performance
# time, run before the page's own scripts.
NOTE_AUDIO_STARTS = """() => {
  window.webTestAudioStarts = [];
  const resume = AudioContext.prototype.resume;
  AudioContext.prototype.resume = function () {
    const entry = {askedAt: performance.now(), startedAt: null};
    webTestAudioStarts.push(entry);
    const started = resume.call(this);
    started.then(() => { entry.startedAt = performance.now(); }, () => {});
    return started;
  };
}"""

def audio_start_ms(firefox):
    """How long the page's audio context took to start, in ms, or None."""
    starts = firefox.js("return window.webTestAudioStarts || []")
    done = [s["startedAt"] - s["askedAt"] for s in starts if s["startedAt"] is not None]
    return done[0] if done else None


class Start:
    """One start of the page from its dialog: what was heard and seen."""

    def __init__(self):
        self.music_s = None      # OK to the first sound in the sink
        self.context_ms = None   # the audio context's start
        self.hung = None         # what stood still, when it did
        self.ended = False
        self.status = None
        self.sound_from = self.sound_until = None  # marks in the sink's recording


def play_once(firefox, server, sink, sample=False):
    """Opens the page, presses OK and follows it to its end (a short module
    ends by itself). Returns a Start; raises when the page does not get to
    its dialog."""
    start = Start()
    firefox.open(server.url + "index.html")
    firefox.wait_state("dialog")
    if sample:
        firefox.js(INSTALL_SAMPLER)
    okay_mark = sink.mark()
    firefox.click("#setup-ok")
    last_frames, still_since = -1, time.monotonic()
    firefox.script_timeout = HUNG_AFTER_S
    try:
        while True:
            try:
                status, state = firefox.status() or {}, firefox.state()
            except BidiError:
                start.hung = f"the page did not answer for {HUNG_AFTER_S} s after frame {last_frames}"
                break
            if start.music_s is None:
                start.music_s = sink.first_sound(okay_mark)
            if state == "ended":
                start.ended = True
                break
            if status.get("frames", 0) != last_frames:
                last_frames, still_since = status.get("frames", 0), time.monotonic()
            elif time.monotonic() - still_since > HUNG_AFTER_S:
                start.hung = f"no frame for {HUNG_AFTER_S} s at frame {last_frames}"
                break
            time.sleep(0.2)
        if not start.hung:
            start.status = firefox.status()
            start.context_ms = audio_start_ms(firefox)
    finally:
        firefox.script_timeout = MARKER_TIMEOUT_S
    if start.music_s is None:
        start.music_s = sink.first_sound(okay_mark)
    start.sound_from = okay_mark + (start.music_s or 0)
    start.sound_until = sink.mark()
    return start


def run_short_module(cases, firefox, sink, site_dir, short_module, work):
    site = copy_site(site_dir, work, "short")
    shutil.copyfile(short_module, os.path.join(site, "data", "ru-rudad.it"))
    with Site(site) as server:
        try:
            firefox.open(server.url + "index.html")
            firefox.wait_state("dialog")
            firefox.screenshot(os.path.join(cases.shots, "firefox-dialog.png"))
            check_setup_dialog_texts(cases, firefox)
            firefox.read_console()
            start = play_once(firefox, server, sink, sample=True)
            cases.check("OK: the music is heard from the sink",
                        start.music_s is not None and start.music_s <= MUSIC_WITHIN_S,
                        f"{start.music_s} s after OK, the audio context started in {start.context_ms} ms")
            cases.check("the page plays to its end without hanging", start.ended and not start.hung,
                        start.hung or firefox.describe())
            share = sink.sounding_share(start.sound_from, start.sound_until - 0.5)
            cases.check(f"the music sounds on to the end (at least {MIN_SOUNDING_SHARE:.0%} of it)",
                        share >= MIN_SOUNDING_SHARE, f"{share:.0%} of the 0.1 s stretches sound")
            samples = firefox.js("return webTestSamples")
            heard = sorted({s[3] for s in samples})
            cases.check("the heard order advances through every order to 15",
                        heard and heard[-1] == LAST_ORDER and all(o in heard for o in range(LAST_ORDER)),
                        f"heard {heard}")
            problems = follows_heard_order(start.status, samples)
            cases.check("each scene follows its order's sound", not problems,
                        "; ".join(problems[:5]) or f"{len(samples)} frames sampled, {start.status['frames']} drawn")
            cases.check("no frames after the end", not frames_still_coming(firefox))
            firefox.screenshot(os.path.join(cases.shots, "firefox-ended.png"))
            faults = console_faults(firefox.read_console())
            cases.check("the console stays clean to the end", not faults, "; ".join(faults[:3]))
        except Exception:
            fail_with_evidence(cases, firefox, "firefox-short-module")


def run_missing_texture_and_keys(cases, firefox, site_dir, work):
    texture = desktop_texture_names()[2]
    site = copy_site_without(site_dir, work, "no-texture", texture)
    with Site(site) as server:
        try:
            firefox.open(server.url + "index.html")
            firefox.wait_state("dialog")
            firefox.click("#setup-ok")
            check_missing_texture_box(cases, firefox, texture)
            fullscreen = firefox.poll(lambda: firefox.js(FULLSCREEN), timeout=10)
            cases.check("Fullscreen was chosen: the page goes fullscreen", fullscreen is not None)
            viewport = firefox.js(VIEWPORT)[0]
            firefox.send_keys_to_canvas("w")
            whole = firefox.poll(lambda: (lambda v: v if v[0] == [0, 0, v[1], v[2]] else None)(
                firefox.js(VIEWPORT)), timeout=10)
            cases.check("W: the picture fills the window", whole is not None and viewport != whole[0],
                        f"{viewport} -> {firefox.js(VIEWPORT)}")
            firefox.send_keys_to_canvas("f")
            left = firefox.poll(lambda: firefox.js(FULLSCREEN) is None, timeout=10)
            firefox.screenshot(os.path.join(cases.shots, "firefox-key-f.png"))
            cases.check("F leaves fullscreen", left is not None, f"fullscreen: {firefox.js(FULLSCREEN)}")
            firefox.click_at_screen(*firefox.js("return [mozInnerScreenX + 4, mozInnerScreenY + 4]"))
            cases.check("a click beside the picture leaves the keys with it", firefox.focused_id() == "canvas",
                        f"the focus is on #{firefox.focused_id()}")
            firefox.send_keys_to_canvas("space")
            back = firefox.poll(lambda: firefox.js(FULLSCREEN), timeout=10)
            cases.check("Space enters fullscreen again", back is not None, f"fullscreen: {firefox.js(FULLSCREEN)}")
            cases.check("the demo plays on after the keys",
                        firefox.state() == "playing" and frames_still_coming(firefox), firefox.describe())
            firefox.send_keys_to_canvas("q")
            ended = firefox.poll(lambda: firefox.state() == "ended", timeout=10)
            cases.check("Q ends the demo", ended and not frames_still_coming(firefox), firefox.describe())
        except Exception:
            fail_with_evidence(cases, firefox, "firefox-missing-texture-and-keys")


def start_figures(starts):
    """One line: starts, lost music, hangs and the context's start times."""
    lost = sum(1 for s in starts if s.music_s is None)
    hangs = sum(1 for s in starts if s.hung)
    times = sorted(s.context_ms for s in starts if s.context_ms is not None)
    spread = (f"context start median {statistics.median(times):.0f} ms ({times[0]:.0f}-{times[-1]:.0f}), "
              f"{sum(t > 1000 for t in times)} over 1 s") if times else "no context started"
    music = sorted(s.music_s for s in starts if s.music_s is not None)
    heard = f", OK to sound median {statistics.median(music):.1f} s (max {music[-1]:.1f})" if music else ""
    return f"{len(starts)} starts, {lost} without music, {hangs} hung; {spread}{heard}"


def repeated_starts(firefox, sink, site, count, report=print, first_number=1):
    """Starts the page `count` times in a row; the list of Starts. Stops at
    a hang, which leaves the page unusable."""
    starts = []
    with Site(site) as server:
        for number in range(first_number, first_number + count):
            start = play_once(firefox, server, sink)
            starts.append(start)
            heard = "never" if start.music_s is None else f"{start.music_s:.1f} s after OK"
            context = "did not start" if start.context_ms is None else f"started in {start.context_ms:.0f} ms"
            report(f"    start {number}: music {heard}, audio context {context}"
                   f"{', HUNG: ' + start.hung if start.hung else ''}")
            if start.hung:
                break
    return starts


def run_repeated_starts(cases, firefox, sink, site_dir, short_module, work, count):
    site = copy_site(site_dir, work, "starts")
    shutil.copyfile(short_module, os.path.join(site, "data", "ru-rudad.it"))
    try:
        starts = repeated_starts(firefox, sink, site, count)
        figures = start_figures(starts)
        cases.check(f"{count} starts in a row: each heard its music and ended",
                    len(starts) == count and all(s.music_s is not None and s.ended for s in starts), figures)
    except Exception:
        fail_with_evidence(cases, firefox, "firefox-repeated-starts")


def main(site_dir, short_module, count):
    shots = shots_folder(site_dir)
    if shots is None:
        return 2
    cases = Cases(shots)
    with tempfile.TemporaryDirectory() as work, Display() as display, SoundSink() as sink, \
            Firefox(display, sink) as firefox:
        firefox.run_before_pages(NOTE_AUDIO_STARTS)
        print(f"Firefox {firefox.version}: the short module, from the dialog to order 15:", flush=True)
        run_short_module(cases, firefox, sink, site_dir, short_module, work)
        print("a missing texture, the keys:", flush=True)
        run_missing_texture_and_keys(cases, firefox, site_dir, work)
        print(f"{count} starts in a row:", flush=True)
        run_repeated_starts(cases, firefox, sink, site_dir, short_module, work, count)
    return cases.exit_code()


if __name__ == "__main__":
    if len(sys.argv) not in (3, 4):
        print(__doc__.strip().splitlines()[5].strip(), file=sys.stderr)
        sys.exit(2)
    sys.exit(main(sys.argv[1], sys.argv[2], int(sys.argv[3]) if len(sys.argv) == 4 else DEFAULT_STARTS))
