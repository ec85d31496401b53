#!/usr/bin/python3
"""The page's still frames against the desktop's, for any browser: one frame
of a scene at 1280x720, drawn natively by rozeva-capture and by the page
(`index.html?frame=ORDER:T:N&size=1280x720`), compared pixel by pixel. Both
read the same data files (the site's data/).

A browser class offers PageMarkers, open(url), js(script) and
viewport_image() (the page's viewport as an RGB PIL image, at device pixel
ratio 1). Needs python3-pil.
"""
import os
import subprocess
import sys
import tempfile

from PIL import Image, ImageChops

WIDTH, HEIGHT = 1280, 720
ORDER_MS = 8000          # every order of the module lasts 8 s
FRAMES_PER_SECOND = 60   # the capture's frame count at a tick
NEAR = 8                 # a channel this close counts as the same
MAX_MEAN = 1.0           # levels, per channel
MIN_NEAR_SHARE = 99.0    # % of the pixels
LIT = 40                 # a level above this is not background
MIN_LIT_PIXELS = 1000
# The frames compared: the first of every scene (orders 0 to 14 have
# scenes) that draws something, and one drawn after the demo's first
# seconds played through (--warmup), so that the page's warm-up, which mixes
# the module for the orders of those frames, is held to the capture's too.
# (ORDER, 0) or ((ORDER, T, N), WARMUP) each.
CASES = [(order, 0) for order in range(15)] + [((9, 76000, 4561), 600)]
# Room around the canvas, so that nothing of the page's own clips it.
WINDOW = (WIDTH + 80, HEIGHT + 80)


def candidate_frames(order):
    """Frames of one scene, the middle of the order first, then its
    quarters and eighths, each with the frame count the capture's timeline
    gives that tick (as the renderer comparison picks its frames)."""
    for eighths in (4, 2, 6, 1, 3, 5, 7):
        tick = order * ORDER_MS + ORDER_MS * eighths // 8
        yield order, tick, tick * FRAMES_PER_SECOND // 1000 + 1


def native_picture(capture, assets, frame, out, warmup=0):
    order, tick, count = frame
    subprocess.run([capture, "--frame", f"{order}:{tick}:{count}", "--size", f"{WIDTH}x{HEIGHT}",
                    "--warmup", str(warmup), "--assets", assets, "--out", out], check=True)
    return Image.open(out).convert("RGB")


def shows_something(picture):
    """More than a trace of lit pixels: a black frame would prove nothing."""
    lit = picture.convert("L").point(lambda v: 255 if v > LIT else 0)
    return lit.histogram()[255] >= MIN_LIT_PIXELS


def scene_frame(capture, assets, order, out):
    """The first candidate frame of the scene that draws something, and its
    native picture."""
    for frame in candidate_frames(order):
        native = native_picture(capture, assets, frame, out)
        if shows_something(native):
            return frame, native
    raise AssertionError(f"scene {order} draws nothing natively at any tick tried")


def browser_picture(browser, url, frame, warmup=0):
    """The page's picture of `frame`, once its title says it is drawn."""
    order, tick, count = frame
    browser.open(f"{url}index.html?frame={order}:{tick}:{count}&size={WIDTH}x{HEIGHT}&warmup={warmup}")
    browser.wait_title(lambda t: t == "frame ready", 'title "frame ready"')
    box = browser.js("const r = document.getElementById('canvas').getBoundingClientRect();"
                     "return [r.left, r.top, r.width, r.height, devicePixelRatio]")
    if box != [0, 0, WIDTH, HEIGHT, 1]:
        raise AssertionError(f"the canvas is not {WIDTH}x{HEIGHT} at the top-left at ratio 1: {box}")
    return browser.viewport_image().crop((0, 0, WIDTH, HEIGHT))


def compare(native, web):
    """(mean absolute difference per channel, % of pixels within NEAR on
    every channel, the difference image)."""
    difference = ImageChops.difference(native, web)
    pixels = WIDTH * HEIGHT
    means = []
    far = None
    for channel in difference.split():
        histogram = channel.histogram()
        means.append(sum(level * n for level, n in enumerate(histogram)) / pixels)
        beyond = channel.point(lambda v: 255 if v > NEAR else 0)
        far = beyond if far is None else ImageChops.lighter(far, beyond)
    near_share = 100.0 * far.histogram()[0] / pixels
    return means, near_share, difference


def compare_frames(browser, url, site_dir, capture, cases, shots, keep=0):
    """Compares each case (as in CASES), printing a line each. Both pictures of a frame that differs, and their
    difference, go to `shots`; so do both of the first `keep` frames, to be
    looked at. Returns the names of the failed frames."""
    assets = os.path.join(os.path.abspath(site_dir), "data")
    failures = []
    print("  frame              mean |difference| R / G / B    within +-8", flush=True)
    with tempfile.TemporaryDirectory() as work:
        for number, (case, warmup) in enumerate(cases):
            name = stem = f"scene {case}"
            try:
                out = os.path.join(work, "native.png")
                if warmup:
                    frame, native = case, native_picture(capture, assets, case, out, warmup)
                else:
                    frame, native = scene_frame(capture, assets, case, out)
                name = "{}:{}:{}".format(*frame) + (f" +{warmup}" if warmup else "")
                stem = "frame-{}-{}-{}".format(*frame) + (f"-warmup-{warmup}" if warmup else "")
                web = browser_picture(browser, url, frame, warmup)
            except Exception as error:
                shot, log = browser.save_evidence(shots, f"failed-{stem.replace(' ', '-')}")
                print(f"  {name:18} FAIL: {error}\n    screenshot {shot}, console {log}")
                failures.append(name)
                continue
            means, near_share, difference = compare(native, web)
            ok = max(means) <= MAX_MEAN and near_share >= MIN_NEAR_SHARE
            print(f"  {name:18} {means[0]:8.3f} / {means[1]:6.3f} / {means[2]:6.3f}   {near_share:8.3f} %"
                  f"   {'ok' if ok else 'FAIL'}", flush=True)
            if not ok:
                failures.append(name)
                difference.point(lambda v: min(255, v * 8)).save(os.path.join(shots, f"{stem}-difference.png"))
            if not ok or number < keep:
                native.save(os.path.join(shots, f"{stem}-native.png"))
                web.save(os.path.join(shots, f"{stem}-browser.png"))
    return failures


def report(failures, cases, shots):
    """The closing line; the exit code."""
    if failures:
        print(f"{len(failures)} of {len(cases)} frames differ: {', '.join(failures)}; pictures in {shots}")
        return 1
    print(f"all {len(cases)} frames alike")
    return 0


def site_and_capture(argv):
    """SITE_DIR and CAPTURE_BINARY from a comparison's command line; exits
    with its usage when they are not all it holds."""
    if len(argv) != 3:
        print(f"usage: {os.path.basename(argv[0])} SITE_DIR CAPTURE_BINARY", file=sys.stderr)
        sys.exit(2)
    return argv[1], argv[2]
