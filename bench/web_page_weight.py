#!/usr/bin/python3
"""What the browser build's page transfers: every file the page fetched
from the server while it loaded, showed the setup dialog and played its
first frames, in bytes as served and compressed with gzip -9 (what a
server that compresses would send), with the totals.

  /usr/bin/python3 bench/web_page_weight.py SITE_DIR
"""
import gzip
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
from browser import Browser, Site  # noqa: E402

FRAMES_AFTER_OK = 10  # late fetches would come by then


def main(site_dir):
    with Site(site_dir) as server, Browser() as browser:
        browser.open(server.url + "index.html")
        browser.wait_state("dialog")
        browser.click("#setup-ok")
        browser.wait_status(f"{FRAMES_AFTER_OK} frames", lambda s: s.get("frames", 0) >= FRAMES_AFTER_OK)
        sent = list(server.sent)
    print(f"{'file':40} {'bytes':>12} {'gzip -9':>12}")
    total_raw = total_gzip = 0
    for path, size in sent:
        with open(os.path.join(site_dir, path.lstrip("/")), "rb") as f:
            data = f.read()
        packed = len(gzip.compress(data, 9))
        total_raw += size
        total_gzip += packed
        print(f"{path:40} {size:12,d} {packed:12,d}")
    print(f"{'total (' + str(len(sent)) + ' transfers)':40} {total_raw:12,d} {total_gzip:12,d}")
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 2:
        print("usage: web_page_weight.py SITE_DIR", file=sys.stderr)
        sys.exit(2)
    sys.exit(main(sys.argv[1]))
