#!/usr/bin/python3
"""Late and skipped audio blocks while the demo plays in the browser. The
page mixes its music on the main thread, in a ScriptProcessorNode's
onaudioprocess, between the frames it draws: a block whose handler runs
after its own playbackTime has passed is late (heard as a gap or an old
block), and a playbackTime more than one buffer after the one before means
the browser skipped blocks while the thread was busy.

A script that runs before the page's own wraps every handler the page gives
a ScriptProcessorNode and counts, per block: late blocks, blocks skipped,
and the longest time between two calls on the main thread. The demo plays
from its dialog (1280x1024 if offered, else the largest resolution;
fullscreen off) for SECONDS, or to its end if it ends first, in headless
Chromium (SwiftShader) and in Firefox ESR (a real window on an X server of
its own, its sound into a sound server of its own). Under the table, each
skip: when, how many blocks, and how long the call before had been.

  /usr/bin/python3 bench/web_audio_blocks.py SITE_DIR [SECONDS] [BROWSERS]
  (default 120 s; BROWSERS chromium,firefox)
"""
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
from browser import Browser  # noqa: E402
from firefox import Display, Firefox  # noqa: E402
from site_server import Site  # noqa: E402
from sound_sink import SoundSink  # noqa: E402

WIDTH, HEIGHT = 1280, 1024
DEFAULT_SECONDS = 120
BROWSERS = ("chromium", "firefox")

# Installed before the page's scripts: every handler given to a
# ScriptProcessorNode's onaudioprocess runs inside a counter. A gap of more
# than half a block beyond one buffer counts as skipped blocks (the
# playbackTimes of a steady stream differ by exactly one buffer).
COUNT_BLOCKS = """() => {
  const counts = window.webBenchBlocks = {blocks: 0, late: 0, skipped: 0, longestGapMs: 0,
                                          firstAt: null, firstFrames: null, lastAt: null,
                                          skips: []};
  let lastPlayback = null;
  const property = Object.getOwnPropertyDescriptor(ScriptProcessorNode.prototype, 'onaudioprocess');
  Object.defineProperty(ScriptProcessorNode.prototype, 'onaudioprocess', {
    configurable: true, enumerable: property.enumerable,
    get() { const wrapped = property.get.call(this); return wrapped && wrapped.pageHandler || wrapped; },
    set(handler) {
      if (typeof handler !== 'function') { property.set.call(this, handler); return; }
      const counting = function (event) {
        const now = performance.now();
        const context = event.target.context;
        const block = event.outputBuffer.length / event.outputBuffer.sampleRate;
        if (counts.firstAt === null) {
          counts.firstAt = now;
          counts.firstFrames = window.rozevaStatus ? window.rozevaStatus.frames : 0;
        } else {
          counts.longestGapMs = Math.max(counts.longestGapMs, now - counts.lastAt);
        }
        ++counts.blocks;
        if (event.playbackTime < context.currentTime) ++counts.late;
        if (lastPlayback !== null && event.playbackTime - lastPlayback > 1.5 * block) {
          const skipped = Math.round((event.playbackTime - lastPlayback) / block) - 1;
          counts.skipped += skipped;
          counts.skips.push([Math.round(now - counts.firstAt), skipped, Math.round(now - counts.lastAt)]);
        }
        lastPlayback = event.playbackTime;
        counts.lastAt = now;
        return handler.call(this, event);
      };
      counting.pageHandler = handler;
      property.set.call(this, counting);
    }});
}"""

# The page's dialog: 1280x1024 if offered, else the largest resolution; the
# fullscreen box cleared. Returns the resolution chosen.
CHOOSE_WINDOWED = """
const radios = [...document.querySelectorAll('#setup-dialog input[type=radio]')]
  .map(r => [r, r.labels[0].textContent.trim()]).filter(([, l]) => /^\\d+x\\d+$/.test(l));
const area = l => l.split('x').reduce((a, b) => a * b, 1);
const [radio, label] = radios.find(([, l]) => l === arguments[0])
  || radios.sort((a, b) => area(b[1]) - area(a[1]))[0];
if (!radio.checked) radio.click();
for (const box of document.querySelectorAll('#setup-dialog input[type=checkbox]'))
  if (box.labels[0].textContent.trim() === 'Fullscreen' && box.checked) box.click();
return label;"""

COUNTS = "return Object.assign({now: performance.now(), frames: window.rozevaStatus ? " \
         "window.rozevaStatus.frames : 0}, window.webBenchBlocks)"


def play(browser, url, seconds):
    """Opens the page, chooses its window, presses OK and lets it play for
    `seconds` after the first block (or to its end). Returns a row."""
    browser.open(url + "index.html")
    browser.wait_state("dialog")
    resolution = browser.js(CHOOSE_WINDOWED, f"{WIDTH}x{HEIGHT}")
    browser.click("#setup-ok")
    browser.wait_for("the first audio block", lambda: browser.js(COUNTS)["firstAt"] is not None)
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline and browser.state() != "ended":
        time.sleep(1)
    counts = browser.js(COUNTS)
    span_s = ((counts["lastAt"] if browser.state() == "ended" else counts["now"]) - counts["firstAt"]) / 1000
    per_minute = 60 / span_s
    return {"resolution": resolution, "seconds": span_s,
            "fps": (counts["frames"] - counts["firstFrames"]) / span_s, "blocks": counts["blocks"],
            "late": counts["late"] * per_minute, "skipped": counts["skipped"] * per_minute,
            "gap": counts["longestGapMs"], "skips": counts["skips"]}


def chromium_row(url, seconds):
    with Browser(WIDTH, HEIGHT) as browser:
        # Chromium runs a script's source; Firefox takes a function.
        browser.run_before_pages(f"({COUNT_BLOCKS})();")
        version = browser.driver.capabilities.get("browserVersion", "")
        return f"Chromium {version}", play(browser, url, seconds)


def firefox_row(url, seconds):
    with Display() as display, SoundSink() as sink, Firefox(display, sink) as firefox:
        firefox.run_before_pages(COUNT_BLOCKS)
        return f"Firefox {firefox.version}", play(firefox, url, seconds)


def main(site_dir, seconds, browsers):
    rows = []
    with Site(site_dir) as server:
        for name in browsers:
            started = time.monotonic()
            rows.append((chromium_row if name == "chromium" else firefox_row)(server.url, seconds))
            print(f"{rows[-1][0]}: {rows[-1][1]['resolution']}, run took {time.monotonic() - started:.0f} s",
                  flush=True)
    print(f"load average {' / '.join(f'{n:.2f}' for n in os.getloadavg())}")
    print(f"  {'browser':24} {'seconds':>7} {'fps':>6} {'blocks':>6} {'late/min':>8} {'skipped/min':>11} "
          f"{'longest gap ms':>14}")
    for name, row in rows:
        print(f"  {name:24} {row['seconds']:7.1f} {row['fps']:6.1f} {row['blocks']:6d} {row['late']:8.2f} "
              f"{row['skipped']:11.2f} {row['gap']:14.0f}")
    for name, row in rows:
        if row["skips"]:
            print(f"{name}, skips (s after the first block: blocks skipped, ms since the call before): "
                  + ", ".join(f"{at / 1000:.1f}: {n}, {gap}" for at, n, gap in row["skips"]))
    return 0


if __name__ == "__main__":
    if len(sys.argv) not in (2, 3, 4) or (len(sys.argv) == 4 and not set(sys.argv[3].split(",")) <= set(BROWSERS)):
        print("usage: web_audio_blocks.py SITE_DIR [SECONDS] [chromium,firefox]", file=sys.stderr)
        sys.exit(2)
    sys.exit(main(sys.argv[1], float(sys.argv[2]) if len(sys.argv) > 2 else DEFAULT_SECONDS,
                  sys.argv[3].split(",") if len(sys.argv) > 3 else BROWSERS))
