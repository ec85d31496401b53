#!/usr/bin/python3
"""Firefox ESR draws the desktop's pictures: the frames Chromium's
comparison (same_pictures.py) takes, at 1280x720, drawn natively by
rozeva-capture and by the page in Firefox in a real window on an Xvfb of
its own (firefox), the viewport read through WebDriver BiDi, compared pixel
by pixel (frame_pictures) with the same limits.

  /usr/bin/python3 tests/web/firefox_pictures.py SITE_DIR CAPTURE_BINARY

Prints per frame the mean absolute difference of each channel and the share
of pixels within +-8; exit 1 when a frame differs. Both pictures of the
first frame, and of any that differs with their difference, go to
$ROZEVA_WEB_SHOTS (default: web-shots next to SITE_DIR).
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from firefox import Display, Firefox, console_faults  # noqa: E402
from frame_pictures import CASES, HEIGHT, WIDTH, WINDOW, compare_frames, report, site_and_capture  # noqa: E402
from site_server import Site, shots_folder  # noqa: E402

# The screen leaves room for Firefox's toolbars above the canvas.
SCREEN = (WINDOW[0], WINDOW[1] + 200)


def main(site_dir, capture):
    shots = shots_folder(site_dir)
    if shots is None:
        return 2
    with Site(site_dir) as server, Display(SCREEN) as display, Firefox(display) as firefox:
        print(f"{WIDTH}x{HEIGHT}, native rozeva-capture against the page in Firefox {firefox.version}")
        failures = compare_frames(firefox, server.url, site_dir, capture, CASES, shots, keep=1)
        # Each frame page ends by exit(): it must end as quietly as the demo.
        faults = console_faults(firefox.read_console())
        if faults:
            print("console errors:\n  " + "\n  ".join(
                f"{faults.count(line)} x {line}" for line in dict.fromkeys(faults)))
    return report(failures, CASES, shots) or (1 if faults else 0)


if __name__ == "__main__":
    sys.exit(main(*site_and_capture(sys.argv)))
