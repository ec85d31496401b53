#!/usr/bin/python3
"""How fast the browser build starts, from 127.0.0.1 in headless Chromium:
per load, the page's own start (navigation to the setup dialog), then from
the OK click to the first frame presented and to the first music heard, as
the page reports them in window.rozevaStatus. Prints every load and the
medians.

  /usr/bin/python3 bench/web_startup.py SITE_DIR [LOADS]   (default 7 loads)
"""
import os
import statistics
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
from browser import Browser, Site  # noqa: E402

DEFAULT_LOADS = 7

# Notes performance.now() when body data-state first becomes "dialog".
NOTE_DIALOG = """
new MutationObserver((changes, observer) => {
  if (document.body && document.body.dataset.state === 'dialog' && window.webBenchDialogAt === undefined)
    window.webBenchDialogAt = performance.now();
}).observe(document, {subtree: true, attributes: true, childList: true, attributeFilter: ['data-state']});"""


def main(site_dir, loads):
    rows = []
    with Site(site_dir) as server, Browser() as browser:
        browser.run_before_pages(NOTE_DIALOG)
        print(f"{'load':>4} {'navigation to dialog':>21} {'OK to first frame':>18} {'OK to music':>12}  (ms)")
        for load in range(1, loads + 1):
            browser.open(server.url + "index.html")
            browser.wait_state("dialog")
            dialog_at = browser.js("return window.webBenchDialogAt")
            browser.click("#setup-ok")
            s = browser.wait_status("the first frame and the music",
                                    lambda s: s.get("firstFrameAt") is not None and s.get("musicAt") is not None)
            row = (dialog_at, s.get("firstFrameAt") - s.get("okAt"), s.get("musicAt") - s.get("okAt"))
            rows.append(row)
            print(f"{load:4d} {row[0]:21.0f} {row[1]:18.0f} {row[2]:12.0f}", flush=True)
    medians = [statistics.median(column) for column in zip(*rows)]
    print(f"{'median':>6} {medians[0]:19.0f} {medians[1]:18.0f} {medians[2]:12.0f}")
    return 0


if __name__ == "__main__":
    if len(sys.argv) not in (2, 3):
        print("usage: web_startup.py SITE_DIR [LOADS]", file=sys.stderr)
        sys.exit(2)
    sys.exit(main(sys.argv[1], int(sys.argv[2]) if len(sys.argv) == 3 else DEFAULT_LOADS))
