#!/usr/bin/python3
"""The browser draws the desktop's pictures: one frame of every scene at
1280x720, drawn natively by rozeva-capture and by the page in headless
Chromium, compared pixel by pixel (frame_pictures).

  /usr/bin/python3 tests/web/same_pictures.py SITE_DIR CAPTURE_BINARY

Prints per frame the mean absolute difference of each channel and the
share of pixels within +-8 on every channel; fails (exit 1) when a channel's
mean is above 1 level or the share below 99 %. Both pictures of a failed
frame and their difference go to $ROZEVA_WEB_SHOTS (default: web-shots
next to SITE_DIR).
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser import Browser, Site, shots_folder  # noqa: E402
from frame_pictures import CASES, HEIGHT, WIDTH, WINDOW, compare_frames, report, site_and_capture  # noqa: E402


def main(site_dir, capture):
    shots = shots_folder(site_dir)
    if shots is None:
        return 2
    print(f"{WIDTH}x{HEIGHT}, native rozeva-capture against the page in headless Chromium")
    with Site(site_dir) as server, Browser(*WINDOW) as browser:
        failures = compare_frames(browser, server.url, site_dir, capture, CASES, shots)
        browser.read_console()
        errors = [line for line in browser.console if line.startswith("SEVERE") and "favicon" not in line]
        if errors:
            print("console errors:\n  " + "\n  ".join(errors[:10]))
    return report(failures, CASES, shots)


if __name__ == "__main__":
    sys.exit(main(*site_and_capture(sys.argv)))
