#!/usr/bin/python3
"""How closely the browser's scenes follow its music: for every order
change, the time from the order being heard (rozevaStatus.heardOrder) to
the first animation frame whose scene is of that order (rozevaStatus.order),
in ms and in frames, sampled once per animation frame in headless Chromium;
and where the heard change fell against the module's own timeline (every
order 8 s after the music started, rozevaStatus.musicAt), which shows the
audio clock's drift. One play through to the end.

  /usr/bin/python3 bench/web_order_error.py SITE_DIR [MODULE]
  (MODULE replaces data/ru-rudad.it in a copy of the site, e.g. the short
  module of tools/make_short_module, whose orders last 240 ms; its order
  length is then given as ORDER_MS=240 in the environment)
"""
import os
import shutil
import statistics
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
from browser import Browser, Site  # noqa: E402

LAST_ORDER = 15
# Samples [rAF time, frames, order drawn, order heard] from the page's start.
SAMPLER = """
window.webBenchSamples = [];
(function sample(now) {
  const s = window.rozevaStatus;
  if (s && now !== undefined) webBenchSamples.push([now, s.frames, s.order, s.heardOrder]);
  requestAnimationFrame(sample);
})();"""


def firsts(samples, column):
    seen = {}
    for sample in samples:
        seen.setdefault(sample[column], sample)
    return seen


def main(site_dir, module):
    order_ms = float(os.environ.get("ORDER_MS", 8000))
    with tempfile.TemporaryDirectory() as work:
        if module:
            site_dir = shutil.copytree(site_dir, os.path.join(work, "site"))
            shutil.copyfile(module, os.path.join(site_dir, "data", "ru-rudad.it"))
        with Site(site_dir) as server, Browser() as browser:
            browser.run_before_pages(SAMPLER)
            browser.open(server.url + "index.html")
            browser.wait_state("dialog")
            browser.click("#setup-ok")
            browser.wait_state("ended", timeout=LAST_ORDER * order_ms / 1000 + 120)
            samples = browser.js("return webBenchSamples")
            status = browser.status()
            music_at = status["musicAt"]
    heard, drawn = firsts(samples, 3), firsts(samples, 2)
    print(f"{len(samples)} animation frames sampled; music from {music_at:.0f} ms")
    print(f"  {'order':>5} {'heard at':>10} {'vs timeline':>12} {'drawn after':>12} {'frames':>7}")
    lags, drifts = [], []
    for order in range(LAST_ORDER + 1):
        if order not in heard:
            print(f"  {order:5d} never heard")
            continue
        heard_at = heard[order][0] - music_at
        drift = heard_at - order * order_ms
        drifts.append(drift)
        if order in drawn:
            lag = drawn[order][0] - heard[order][0]
            lags.append(lag)
            print(f"  {order:5d} {heard_at:10.0f} {drift:+12.0f} {lag:12.1f} {drawn[order][1] - heard[order][1]:7d}")
        else:
            print(f"  {order:5d} {heard_at:10.0f} {drift:+12.0f} {'not drawn':>12}")
    if lags:
        print(f"scene after music, ms: median {statistics.median(lags):.1f}, max {max(lags):.1f} "
              f"({len(lags)} changes)")
    # The same from the page's own records, to the millisecond: when each
    # change sounds (from the audio blocks' playback times) and when the
    # program was first given the new order, the frame that draws it.
    sounded = {c["order"]: c["at"] for c in status.get("heardChanges", [])}
    given = {}
    for change in status.get("sceneChanges", []):
        given.setdefault(change["order"], change["at"])
    errors = [given[o] - sounded[o] for o in range(1, LAST_ORDER + 1) if o in sounded and o in given]
    if errors:
        print(f"scene given the order after it sounds, ms (page records): median {statistics.median(errors):.1f}, "
              f"range {min(errors):.1f} .. {max(errors):.1f} ({len(errors)} changes)")
    print(f"heard change against the module's timeline, ms: median {statistics.median(drifts):+.0f}, "
          f"range {min(drifts):+.0f} .. {max(drifts):+.0f}")
    return 0


if __name__ == "__main__":
    if len(sys.argv) not in (2, 3):
        print("usage: web_order_error.py SITE_DIR [MODULE]", file=sys.stderr)
        sys.exit(2)
    sys.exit(main(sys.argv[1], sys.argv[2] if len(sys.argv) == 3 else None))
