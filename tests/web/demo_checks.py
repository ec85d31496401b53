#!/usr/bin/python3
"""What the browser tests check in every browser: the desktop's texts read
from the program's own source (so both faces are held to one text), the
page's records of the order drawn against the order heard, the missing
texture's box, and the cases' tally. The browser is any class with
page_markers.PageMarkers' interface (browser.Browser, firefox.Firefox)."""
import os
import re
import shutil
import traceback

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
LAST_ORDER = 15  # its arrival ends the demo

# The rAF sampler: one record per animation frame of the page, [time,
# frames, order drawn, order heard], so that the order drawn can be held to
# the order heard frame by frame.
INSTALL_SAMPLER = """
window.webTestSamples = [];
(function sample() {
  const s = window.rozevaStatus;
  if (s) webTestSamples.push([performance.now(), s.frames, s.order, s.heardOrder]);
  requestAnimationFrame(sample);
})();"""


FULLSCREEN = "return document.fullscreenElement ? (document.fullscreenElement.id || " \
             "document.fullscreenElement.tagName) : null"

# The viewport of the page's GL context (WebGL 1 or 2, whichever it made)
# and the size of its drawing buffer.
VIEWPORT = """
const c = document.getElementById('canvas');
const gl = c.getContext('webgl2') || c.getContext('webgl');
return gl ? [Array.from(gl.getParameter(gl.VIEWPORT)), gl.drawingBufferWidth, gl.drawingBufferHeight] : null;"""


# --- the desktop's texts, from its source ------------------------------------

def read(path):
    with open(os.path.join(ROOT, path), encoding="utf-8") as f:
        return f.read()


def c_string(literal):
    return literal.encode().decode("unicode_escape")


def desktop_dialog_texts():
    """The setup dialog's caption and the labels of its controls."""
    source = read("src/frame/setup_dialog.cpp")
    caption = re.search(r'DialogTemplate dialogTemplate\{\s*"([^"]*)"', source).group(1)
    labels = re.findall(r'\{\s*\w+,\s*"([^"]*)",\s*ControlKind::', source)
    assert caption and len(labels) >= 10, "the dialog's texts are no longer where this test reads them"
    return caption, labels


def desktop_texture_names():
    return re.findall(r'"(\w+\.bmp)"', read("src/demo/demo_files.h"))


def desktop_missing_texture_box(name):
    """(caption, text) of the box the desktop shows for a texture it cannot open."""
    source = read("src/image/bitmap_loader.cpp")
    caption = re.search(r'kCaption\[\] = "([^"]*)"', source).group(1)
    text = re.search(r'snprintf\(message, sizeof message, "([^"]*)"', source).group(1)
    return caption, c_string(text) % name if "%s" in text else None



# --- cases ----------------------------------------------------------------

class Cases:
    def __init__(self, shots):
        self.shots = shots
        self.failures = []

    def check(self, name, ok, detail=""):
        print(f"  {'ok  ' if ok else 'FAIL'} {name}{': ' + detail if detail else ''}", flush=True)
        if not ok:
            self.failures.append(name)
        return ok

    def exit_code(self):
        """Says where the screenshots are and what failed; 0 when nothing did."""
        print(f"screenshots in {self.shots}")
        if self.failures:
            print(f"{len(self.failures)} failed: {', '.join(self.failures)}")
            return 1
        return 0


def copy_site(site_dir, into, name):
    copy = os.path.join(into, name)
    shutil.copytree(site_dir, copy)
    return copy


def copy_site_without(site_dir, into, name, data_file):
    copy = copy_site(site_dir, into, name)
    os.remove(os.path.join(copy, "data", data_file))
    return copy



def dialog_controls(browser):
    """Every text shown in the setup form, and the labels of its checked controls."""
    return browser.js("""
        const form = document.getElementById('setup-dialog');
        if (!form) return null;
        const own = [...form.querySelectorAll('*')].map(e => (e.value && e.tagName === 'INPUT'
            && /^(submit|button)$/.test(e.type)) ? e.value : e.textContent.trim());
        const checked = [...form.querySelectorAll('input:checked')].map(i =>
            i.labels && i.labels.length ? i.labels[0].textContent.trim() : '(unlabelled ' + i.type + ')');
        const ok = document.getElementById('setup-ok');
        return {texts: own, checked: checked, ok: ok ? (ok.value || ok.textContent.trim()) : null,
                visible: form.getClientRects().length > 0};""")



def check_setup_dialog_texts(cases, browser):
    """The form's caption, labels and defaults; False when it is not shown."""
    caption, labels = desktop_dialog_texts()
    seen = dialog_controls(browser)
    if not cases.check("the setup form is shown", seen is not None and seen["visible"]):
        return False
    missing = [t for t in [caption] + labels if t not in seen["texts"]]
    cases.check("the form shows the desktop dialog's caption and labels", not missing,
                f"missing {missing}" if missing else f"{caption!r} + {len(labels)} labels")
    cases.check("its OK button reads OK", seen["ok"] == "OK", repr(seen["ok"]))
    # The desktop opens with 640x480, 16 bits, fullscreen.
    cases.check("it opens with 640x480, 16 bits and Fullscreen chosen",
                sorted(seen["checked"]) == sorted(["640x480", "16", "Fullscreen"]), str(seen["checked"]))
    return True


# How far the scene's change may stand from the moment its order sounds,
# each side, in ms: the two are timed from the same audio clock by separate
# reckonings, which an idle machine was seen to put 35 ms apart. Well under
# an order of the short module (240 ms); the precise lag is the benchmark's
# (bench/web_order_error.py).
SOUND_TO_SCENE_SLACK_MS = 100


def follows_heard_order(status, samples):
    """Problems with the order drawn against the order heard. From the page's
    own records: each order is given to the program no earlier than it
    sounds, and the answer before it came before it sounded, so the first
    frame that started after the change drew it, however slow the frames.
    From the samples: until the first sound is heard the song stands at its
    start, so the frames drawn while the output opens show order 0 only."""
    problems = []
    heard, given = {}, {}
    for change in status.get("heardChanges") or []:
        heard.setdefault(change["order"], change["at"])
    for change in status.get("sceneChanges") or []:
        given.setdefault(change["order"], change)
    for order in range(1, LAST_ORDER + 1):
        if order not in heard:
            problems.append(f"order {order} never heard")
        elif order not in given:
            problems.append(f"order {order} heard at {heard[order]:.0f} ms but never drawn")
        else:
            sounded, change = heard[order], given[order]
            before = change.get("previousAnswerAt")
            if change["at"] < sounded - SOUND_TO_SCENE_SLACK_MS:
                problems.append(f"order {order} given at {change['at']:.0f} ms, before it sounded at {sounded:.0f} ms")
            elif before is not None and before > sounded + SOUND_TO_SCENE_SLACK_MS:
                problems.append(f"order {order} sounded at {sounded:.0f} ms, "
                                f"but a frame at {before:.0f} ms was still given order {order - 1}")
    for _, frames, order, sounding in samples:
        if sounding == -1 and order > 0:
            problems.append(f"order {order} drawn at frame {frames} before the music was heard")
    sounding = [h for _, _, _, h in samples]
    if any(b < a for a, b in zip(sounding, sounding[1:])):
        problems.append("the order heard went back")
    return problems


def frames_still_coming(browser):
    before = browser.status()["frames"]
    return browser.frames_after_two_animation_frames() > before



def check_missing_texture_box(cases, browser, texture):
    caption, text = desktop_missing_texture_box(texture)
    boxes = browser.wait_for("a message box", browser.open_message_boxes)
    browser.screenshot(os.path.join(cases.shots, "missing-texture-box.png"))
    # The desktop's text ends in a line break, which a box shows as nothing.
    shown = [(b["caption"], (b["text"] or "").rstrip("\n"), b["buttons"]) for b in boxes]
    cases.check(f"one box for the missing {texture}, as on the desktop",
                shown == [(caption, text.rstrip("\n"), ["OK"])], f"{shown}")
    roles = browser.js("""return [...document.querySelectorAll('dialog.message-box[open]')].map(d => {
        const l = document.getElementById(d.getAttribute('aria-labelledby') || '');
        return [d.getAttribute('role'), l ? l.textContent : null]; });""")
    cases.check("the box is an alertdialog named by its caption", roles == [["alertdialog", caption]], str(roles))
    status = browser.status()
    cases.check("the music waits for the answer, as the desktop's start-up does",
                status is None or status.get("musicAt") is None, str(status))
    browser.answer_message_box("OK")
    browser.wait_status("the music and frames after OK in the box",
                        lambda s: s.get("musicAt") is not None and s.get("frames", 0) > 0)
    cases.check("OK in the box: the demo goes on without the texture",
                browser.state() == "playing" and not browser.open_message_boxes() and frames_still_coming(browser),
                browser.describe())



def fail_with_evidence(cases, browser, name):
    shot, log = browser.save_evidence(cases.shots, f"failed-{name}")
    cases.check(f"{name} ran to its end", False,
                f"{traceback.format_exc(limit=1).strip()}\n       screenshot {shot}, console {log}")
