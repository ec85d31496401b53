#!/usr/bin/python3
"""The browser build played end to end in headless Chromium, as a viewer
would: the setup dialog, OK, the music and the frames, the scene following
the music to order 15, a missing texture's box, and the keys.

  /usr/bin/python3 tests/web/play_in_browser.py SITE_DIR SHORT_MODULE

SITE_DIR is what `make web` builds (build-web/site); SHORT_MODULE a module
from tools/make_short_module, in which order 15 comes after about four
seconds. The site is copied for each run and its data/ changed there.
Screenshots and, for a failed case, the console go to $ROZEVA_WEB_SHOTS
(default: web-shots next to SITE_DIR). Exit code 0 when every case passes.

The checks shared with the Firefox test are in demo_checks.py.
"""
import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser import Browser, Site, shots_folder  # noqa: E402
from demo_checks import (FULLSCREEN, INSTALL_SAMPLER, LAST_ORDER, SOUND_TO_SCENE_SLACK_MS, VIEWPORT,  # noqa: E402
                         Cases, check_missing_texture_box, check_setup_dialog_texts, copy_site,
                         copy_site_without, desktop_dialog_texts, desktop_texture_names, dialog_controls,
                         fail_with_evidence, follows_heard_order, frames_still_coming)
from selenium.webdriver.common.action_chains import ActionChains  # noqa: E402
from selenium.webdriver.common.actions.action_builder import ActionBuilder  # noqa: E402
from selenium.webdriver.common.keys import Keys  # noqa: E402

# 16:10, so that the 16:9 picture and the whole-window one differ.
WINDOW = (1280, 800)

def open_and_press_ok(browser, server):
    browser.open(server.url + "index.html")
    browser.wait_state("dialog")
    browser.click("#setup-ok")


# The form's role and name, and each group with its name and its radios in
# the order of the page (which the arrow keys follow), with where each is seen.
DIALOG_GROUPS = """
const form = document.getElementById('setup-dialog');
const named = e => { const by = e.getAttribute('aria-labelledby');
  const l = by && document.getElementById(by); return l ? l.textContent : e.getAttribute('aria-label'); };
const label = r => r.textContent.trim() || (r.labels && r.labels.length ? r.labels[0].textContent.trim() : '(unlabelled)');
const groups = [...form.querySelectorAll('fieldset, [role=radiogroup]')].map(g => ({
  name: g.tagName === 'FIELDSET' && g.querySelector('legend') ? g.querySelector('legend').textContent : named(g),
  radios: [...g.querySelectorAll('input[type=radio]')].map(r => [label(r), r.getBoundingClientRect().top])}));
const outside = [...form.querySelectorAll('fieldset label')].filter(l => {
  const a = l.getBoundingClientRect(), b = l.closest('fieldset').getBoundingClientRect();
  return a.left < b.left || a.top < b.top || a.bottom > b.bottom; }).map(label);
return {role: form.getAttribute('role'), name: named(form), groups: groups, outside: outside,
        radios: form.querySelectorAll('input[type=radio]').length};"""

CHECKED_IN_GROUP = """
const group = document.activeElement && document.activeElement.name;
const on = document.querySelector('#setup-dialog input[name="' + group + '"]:checked');
return on && on.labels[0].textContent.trim();"""


def check_dialog_for_keyboard_and_readers(cases, browser, caption):
    seen = browser.js(DIALOG_GROUPS)
    cases.check("the form is a dialog named by its caption",
                seen["role"] == "dialog" and seen["name"] == caption, f"role {seen['role']!r}, name {seen['name']!r}")
    names = [g["name"] for g in seen["groups"]]
    held = sum(len(g["radios"]) for g in seen["groups"])
    cases.check("Resolution and BPP are named groups holding every radio",
                names == ["Resolution", "BPP"] and held == seen["radios"], f"groups {names}, {held} of {seen['radios']} radios")
    cases.check("each radio stands inside its box", not seen["outside"], f"outside: {seen['outside']}")
    unordered = [g["name"] for g in seen["groups"]
                 if [t for _, t in g["radios"]] != sorted(t for _, t in g["radios"])]
    cases.check("each group's radios stand in the order they are seen", not unordered, f"out of order: {unordered}")
    # Down and Up in BPP, from 16: the arrows walk the order seen.
    browser.js("""const r = [...document.querySelectorAll('#setup-dialog input[type=radio]')]
                  .find(i => i.labels[0].textContent.trim() === '16'); r.focus();""")
    walked = []
    for key in (Keys.ARROW_DOWN, Keys.ARROW_DOWN, Keys.ARROW_UP, Keys.ARROW_UP):
        ActionChains(browser.driver).send_keys(key).perform()
        walked.append(browser.js(CHECKED_IN_GROUP))
    cases.check("Down, Down, Up, Up in BPP from 16: 24, 32, 24, 16", walked == ["24", "32", "24", "16"], str(walked))


def check_setup_dialog(cases, browser):
    if not check_setup_dialog_texts(cases, browser):
        return
    caption, _ = desktop_dialog_texts()
    check_dialog_for_keyboard_and_readers(cases, browser, caption)
    seen = dialog_controls(browser)
    cases.check("the arrows leave the program's choice at 640x480, 16 bits and Fullscreen",
                sorted(seen["checked"]) == sorted(["640x480", "16", "Fullscreen"]), str(seen["checked"]))


# Run 1: the short module from the dialog to the page's end.
def run_short_module(cases, site_dir, short_module, work):
    site = copy_site(site_dir, work, "short")
    shutil.copyfile(short_module, os.path.join(site, "data", "ru-rudad.it"))
    with Site(site) as server, Browser(*WINDOW) as browser:
        try:
            browser.open(server.url + "index.html")
            browser.wait_state("dialog")
            browser.screenshot(os.path.join(cases.shots, "dialog.png"))
            check_setup_dialog(cases, browser)
            before = browser.status()
            cases.check("no music and no frames before OK",
                        before is None or (not before.get("frames") and before.get("musicAt") is None),
                        str(before))
            browser.js(INSTALL_SAMPLER)
            browser.click("#setup-ok")
            cases.check("OK leads to playing", browser.wait_state("playing", "ended") in ("playing", "ended"))
            started = browser.wait_status("the music and the first frame",
                                          lambda s: s.get("musicAt") is not None and s.get("frames", 0) > 0)
            ok_at, frame_at, music_at = (started.get(k) for k in ("okAt", "firstFrameAt", "musicAt"))
            cases.check("OK starts the music and the frames, after the click",
                        None not in (ok_at, frame_at, music_at) and ok_at <= frame_at and ok_at <= music_at,
                        f"okAt {ok_at}, first frame {frame_at}, music {music_at} (ms)")
            cases.check("Fullscreen was chosen: the page goes fullscreen",
                        browser.poll(lambda: browser.js(FULLSCREEN), timeout=10) is not None)
            cases.check("the canvas has the focus after OK",
                        browser.js("return document.activeElement && document.activeElement.id") == "canvas")
            browser.wait_state("ended")
            ended = browser.status()
            samples = browser.js("return webTestSamples")
            heard = sorted({s[3] for s in samples})
            cases.check("the heard order advances through every order to 15",
                        heard[-1] == LAST_ORDER and all(o in heard for o in range(LAST_ORDER)),
                        f"heard {heard}")
            problems = follows_heard_order(ended, samples)
            cases.check(f"each scene follows its order's sound within {SOUND_TO_SCENE_SLACK_MS} ms", not problems,
                        "; ".join(problems[:5]) or f"{len(samples)} frames sampled, {ended['frames']} drawn")
            last_heard_at = next(s[1] for s in samples if s[3] == LAST_ORDER)
            cases.check("order 15 ends the demo by the next frame", ended["frames"] <= last_heard_at + 1,
                        f"order 15 heard at frame {last_heard_at}, {ended['frames']} frames in all")
            cases.check("no frames after the end", not frames_still_coming(browser))
            cases.check("the end shows #ended with #play-again",
                        browser.js("const e = document.getElementById('ended'), p = "
                                   "document.getElementById('play-again'); return !!(e && p && "
                                   "e.getClientRects().length && p.getClientRects().length)"))
            browser.screenshot(os.path.join(cases.shots, "ended.png"))
        except Exception:
            fail_with_evidence(cases, browser, "short-module")


# Run 2: a texture deleted, then the keys W, F, Space and Escape; then the
# page played again and ended with Q.
def run_missing_texture_and_keys(cases, site_dir, work):
    texture = desktop_texture_names()[2]
    site = copy_site_without(site_dir, work, "no-texture", texture)
    with Site(site) as server, Browser(*WINDOW) as browser:
        try:
            open_and_press_ok(browser, server)
            check_missing_texture_box(cases, browser, texture)
            browser.screenshot(os.path.join(cases.shots, "playing.png"))

            viewport, width, height = browser.js(VIEWPORT)
            x, y, w, h = viewport
            cases.check("the picture starts 16:9, centred", abs(w * 9 - h * 16) <= 16 and w == width
                        and abs(2 * y + h - height) <= 1, f"viewport {viewport} in {width}x{height}")
            browser.send_keys_to_canvas("w")
            whole = browser.poll(lambda: (lambda v: v if v[0] == [0, 0, v[1], v[2]] else None)(
                browser.js(VIEWPORT)), timeout=10)
            browser.screenshot(os.path.join(cases.shots, "key-w.png"))
            cases.check("W: the picture fills the window", whole is not None, f"{browser.js(VIEWPORT)}")
            browser.send_keys_to_canvas("w")
            back = browser.poll(lambda: browser.js(VIEWPORT)[0] == viewport, timeout=10)
            cases.check("W again: 16:9 again", back is not None, f"{browser.js(VIEWPORT)}")

            # Fullscreen was chosen in the dialog, so the demo starts
            # fullscreen: F leaves it, Space enters it again.
            started_fullscreen = browser.js(FULLSCREEN)
            browser.send_keys_to_canvas("f")
            flipped = browser.poll(lambda: bool(browser.js(FULLSCREEN)) != bool(started_fullscreen), timeout=10)
            browser.screenshot(os.path.join(cases.shots, "key-f.png"))
            cases.check("F switches fullscreen", flipped is not None,
                        f"document.fullscreenElement {started_fullscreen} -> {browser.js(FULLSCREEN)}")
            click_at(browser, BESIDE_THE_PICTURE)
            cases.check("a click beside the picture leaves the keys with it",
                        browser.js("return document.activeElement && document.activeElement.id") == "canvas",
                        f"the focus is on {browser.js('return document.activeElement.tagName')}")
            browser.send_keys_to_canvas(" ")
            back = browser.poll(lambda: browser.js(FULLSCREEN) == started_fullscreen, timeout=10)
            cases.check("Space switches it back", back is not None,
                        f"document.fullscreenElement is {browser.js(FULLSCREEN)}")
            cases.check("the demo plays on after the keys",
                        browser.state() == "playing" and frames_still_coming(browser), browser.describe())

            browser.send_keys_to_canvas("\ue00c")  # Escape
            ended = browser.poll(lambda: browser.state() == "ended", timeout=10)
            cases.check("Escape ends the demo", ended and not frames_still_coming(browser), browser.describe())

            browser.click("#play-again")
            browser.wait_state("dialog")
            browser.click("#setup-ok")
            browser.wait_for("the box again", browser.open_message_boxes)
            browser.answer_message_box("OK")
            browser.wait_status("frames after playing again", lambda s: s.get("frames", 0) > 0)
            browser.send_keys_to_canvas("q")
            ended = browser.poll(lambda: browser.state() == "ended", timeout=10)
            cases.check("played again, Q ends the demo", ended and not frames_still_coming(browser),
                        browser.describe())
        except Exception:
            fail_with_evidence(cases, browser, "missing-texture-and-keys")


# Run 3: a browser without WebGL gets the page's own explanation, not a
# dialog that would lead nowhere.
def run_without_webgl(cases, site_dir):
    with Site(site_dir) as server, Browser(*WINDOW, extra_args=("--disable-3d-apis",)) as browser:
        try:
            browser.open(server.url + "index.html")
            state = browser.wait_state("error", "dialog")
            said = browser.js("return document.getElementById('error').textContent")
            cases.check("without WebGL the page says so instead of showing the dialog",
                        state == "error" and "WebGL" in said, f"state {state!r}, {said!r}")
        except Exception as error:  # noqa: BLE001 - reported as the case's failure
            fail_with_evidence(cases, browser, f"without WebGL: {error}")


# A corner of the page, outside the picture once it is not fullscreen.
BESIDE_THE_PICTURE = (4, 4)


def click_at(browser, point):
    actions = ActionBuilder(browser.driver)
    actions.pointer_action.move_to_location(*point)
    actions.pointer_action.click()
    actions.perform()


def page_says(browser):
    return browser.js("const e = document.getElementById('error'); return e && !e.hidden ? e.textContent : ''")


def truncate_half(path):
    with open(path, "r+b") as f:
        f.truncate(os.path.getsize(path) // 2)


# Emscripten's own words, which mean nothing to a viewer.
INTERNAL_TEXTS = ("Aborted(", "ASSERTIONS", "CompileError", "RuntimeError", "TypeError")

# (case, what is done to the site, how it is opened, what the page must
# say, the commands it shows as code)
LOADING_FAILURES = [
    ("opened from the disk", None, "file",
     ["opened from the disk", "make serve-web", "python3 -m http.server"], ["make serve-web", "python3 -m http.server"]),
    ("rozeva.wasm missing", lambda site: os.remove(os.path.join(site, "rozeva.wasm")), "http",
     ["rozeva.wasm", "does not have it"], []),
    ("rozeva.wasm truncated", lambda site: truncate_half(os.path.join(site, "rozeva.wasm")), "http",
     ["rozeva.wasm", "damaged or incomplete"], ["make web"]),
]


# Run 4: wherever loading fails, the page says what failed in words.
def run_loading_failures(cases, site_dir, work):
    for index, (case, change, opened, words, commands) in enumerate(LOADING_FAILURES):
        site = copy_site(site_dir, work, f"failing-{index}")
        if change:
            change(site)
        with Site(site) as server, Browser(*WINDOW) as browser:
            try:
                browser.open(server.url + "index.html" if opened == "http" else
                             "file://" + os.path.join(site, "index.html"))
                state = browser.poll(lambda: browser.state() if browser.state() in ("error", "dialog") else None,
                                     timeout=60)
                said = page_says(browser)
                missing = [w for w in words if w not in said]
                internal = [t for t in INTERNAL_TEXTS if t in said]
                cases.check(f"{case}: the page says what failed and what to do",
                            state == "error" and not missing and not internal,
                            f"state {state!r}, said {said!r}")
                shown = browser.texts("#error code")
                cases.check(f"{case}: its commands shown as code, no backticks",
                            shown == commands and "`" not in said, f"code {shown}, said {said!r}")
            except Exception:
                fail_with_evidence(cases, browser, f"loading-{index}")


# Run 5: the font missing; the demo plays on and the page says what it lacks.
def run_missing_font(cases, site_dir, work):
    font = next(n for n in os.listdir(os.path.join(site_dir, "data")) if n.endswith(".ttf"))
    site = copy_site_without(site_dir, work, "no-font", font)
    with Site(site) as server, Browser(*WINDOW) as browser:
        try:
            open_and_press_ok(browser, server)
            browser.wait_status("frames without the font", lambda s: s.get("frames", 0) > 0)
            said = browser.js("const n = document.getElementById('notice'); "
                              "return n && n.getClientRects().length ? n.textContent : ''")
            browser.screenshot(os.path.join(cases.shots, "missing-font.png"))
            cases.check("without its font the demo plays and the page names the file",
                        browser.state() == "playing" and font in said, f"notice {said!r}")
        except Exception:
            fail_with_evidence(cases, browser, "missing-font")


# A slow line: everything at SLOW_BYTES_PER_S, the music (the whole module,
# 0.8 MB) slower still, so that the dialog is up while the music comes.
SLOW_BYTES_PER_S = 1_000_000
SLOWER_MUSIC_BYTES_PER_S = 50_000
PROGRESS = """
const p = document.getElementById('progress');
return p && p.getClientRects().length ? [p.value, p.max] : null;"""


# Run 6: a slow line shows its progress and the dialog before the music came.
def run_slow_line(cases, site_dir, work):
    site = copy_site(site_dir, work, "slow")
    total = sum(os.path.getsize(os.path.join(site, p)) for p in
                ["rozeva.wasm"] + [os.path.join("data", n) for n in os.listdir(os.path.join(site, "data"))])
    rate = lambda path: SLOWER_MUSIC_BYTES_PER_S if path.endswith(".it") else SLOW_BYTES_PER_S  # noqa: E731
    with Site(site, bytes_per_s=rate) as server, Browser(*WINDOW) as browser:
        try:
            browser.open(server.url + "index.html")
            # The whole is known once every request has its answer's length.
            first = browser.poll(lambda: (lambda p: p if p and 0 < p[0] < p[1] and abs(p[1] - total) <= total // 100
                                          else None)(browser.js(PROGRESS)), timeout=30)
            later = first and browser.poll(lambda: (lambda p: p if p and p[0] > first[0] else None)(
                browser.js(PROGRESS)), timeout=30)
            cases.check("a slow line: a progress bar counts the bytes of the whole site",
                        bool(first and later) and abs(first[1] - total) <= total // 100,
                        f"{first} then {later}, the site {total} bytes")
            browser.wait_state("dialog")
            at_dialog = browser.js(PROGRESS)
            waits = browser.js("return document.getElementById('setup-ok').disabled")
            browser.screenshot(os.path.join(cases.shots, "slow-line-dialog.png"))
            cases.check("the dialog shows while the music still comes, its OK waiting for it",
                        bool(at_dialog) and at_dialog[0] < at_dialog[1] and waits,
                        f"progress at the dialog {at_dialog}, OK disabled: {waits}")
            browser.wait_for("OK to be ready", lambda: not browser.js(
                "return document.getElementById('setup-ok').disabled"))
            cases.check("OK is ready once the rest has come, the bar gone", browser.js(PROGRESS) is None,
                        str(browser.js(PROGRESS)))
            browser.click("#setup-ok")
            browser.wait_status("frames", lambda s: s.get("frames", 0) > 0)
            cases.check("OK plays at once, fullscreen as chosen",
                        browser.state() == "playing" and not browser.open_message_boxes()
                        and browser.poll(lambda: browser.js(FULLSCREEN), timeout=10) is not None, browser.describe())
        except Exception:
            fail_with_evidence(cases, browser, "slow-line")


# The audio context starting late, as Firefox's often does (1.1 to 1.8 s),
# or never. Chromium's starts at once, so a script run before the page's own
# holds its start back.
HOLD_AUDIO_START = """
(function () {
  const Real = window.AudioContext;
  window.AudioContext = class extends Real {
    constructor(options) { super(options); this.suspend(); }
    resume() { return %s; }
  };
})();"""
SOUNDING = "const a = window.Module && Module.rozevaAudio; return !!(a && a.context && a.context.state === 'running')"
NOTICE = "const n = document.getElementById('notice'); return n && !n.hidden ? n.textContent : ''"
# (case, what resume() does, whether the music is heard)
AUDIO_STARTS = [
    ("a context that starts after 1.5 s", "new Promise(r => setTimeout(r, 1500)).then(() => super.resume())", True),
    ("a context that never starts", "new Promise(() => {})", False),
]


# Run 7: the music sounds from the moment the audio context starts; a
# context that never does is said on the page.
def run_late_audio(cases, site_dir, short_module, work):
    site = copy_site(site_dir, work, "late-audio")
    shutil.copyfile(short_module, os.path.join(site, "data", "ru-rudad.it"))
    for index, (case, resume, heard) in enumerate(AUDIO_STARTS):
        with Site(site) as server, Browser(*WINDOW) as browser:
            try:
                browser.run_before_pages(HOLD_AUDIO_START % resume)
                open_and_press_ok(browser, server)
                if heard:
                    browser.wait_status("the music", lambda s: s.get("musicAt") is not None)
                    cases.check(f"{case}: the music sounds, and nothing is said",
                                browser.js(SOUNDING) and not browser.js(NOTICE), browser.describe())
                    browser.wait_state("ended")
                    problems = follows_heard_order(browser.status(), [])
                    cases.check(f"{case}: the scenes follow the music from its start", not problems,
                                "; ".join(problems[:3]))
                else:
                    said = browser.poll(lambda: browser.js(NOTICE), timeout=60)
                    cases.check(f"{case}: the page says the demo plays silently, and it plays",
                                bool(said) and "silently" in said and browser.state() in ("playing", "ended"),
                                f"notice {said!r}, {browser.describe()}")
            except Exception:
                fail_with_evidence(cases, browser, f"late-audio-{index}")


def main(site_dir, short_module):
    shots = shots_folder(site_dir)
    if shots is None:
        return 2
    cases = Cases(shots)
    with tempfile.TemporaryDirectory() as work:
        print("the short module, from the dialog to order 15:")
        run_short_module(cases, site_dir, short_module, work)
        print("a missing texture, the keys, playing again:")
        run_missing_texture_and_keys(cases, site_dir, work)
        print("a browser without WebGL:")
        run_without_webgl(cases, site_dir)
        print("loading that fails:")
        run_loading_failures(cases, site_dir, work)
        print("the font missing:")
        run_missing_font(cases, site_dir, work)
        print("a slow line:")
        run_slow_line(cases, site_dir, work)
        print("an audio context that starts late or never:")
        run_late_audio(cases, site_dir, short_module, work)
    return cases.exit_code()


if __name__ == "__main__":
    if len(sys.argv) != 3:
        print(__doc__.strip().splitlines()[3].strip(), file=sys.stderr)
        sys.exit(2)
    sys.exit(main(sys.argv[1], sys.argv[2]))
