#!/usr/bin/python3
"""Drives Debian's Firefox ESR in a real window: an X server of its own
(Xvfb: headless Firefox has no WebGL here) with a window manager, a fresh
profile, and the page read through the WebDriver BiDi that Firefox serves
itself (--remote-debugging-port, python3-websocket). Clicks and keys are
real X input (xdotool), as a viewer's: the browser counts them as the
viewer's own, so the audio context and fullscreen may start from them.

Offers the page's markers (page_markers) to the tests and benchmarks.
Needs firefox-esr, python3-websocket, xvfb, openbox, xdotool, imagemagick.
"""
import base64
import io
import json
import os
import re
import shutil
import subprocess
import tempfile
import threading
import time

import websocket

from page_markers import MARKER_TIMEOUT_S, TWO_FRAMES, PageMarkers
from processes import stop

FIREFOX = "/usr/bin/firefox-esr"
SCREEN = (1280, 1024)
START_TIMEOUT_S = 60

# A fresh profile that asks nothing, fetches nothing and reports nothing;
# fullscreen without its transition or warning, WebGL on Mesa's llvmpipe
# (which Firefox would otherwise refuse as a software renderer).
PREFS = {
    "browser.shell.checkDefaultBrowser": False,
    "browser.startup.homepage_override.mstone": "ignore",
    "browser.startup.page": 0,
    "browser.aboutwelcome.enabled": False,
    "startup.homepage_welcome_url": "about:blank",
    "startup.homepage_welcome_url.additional": "",
    "trailhead.firstrun.didSeeAboutWelcome": True,
    "datareporting.policy.dataSubmissionEnabled": False,
    "datareporting.policy.dataSubmissionPolicyBypassNotification": True,
    "datareporting.healthreport.uploadEnabled": False,
    "toolkit.telemetry.enabled": False,
    "toolkit.telemetry.unified": False,
    "toolkit.telemetry.server": "",
    "toolkit.telemetry.reportingpolicy.firstRun": False,
    "services.settings.server": "data:,",
    "app.update.disabledForTesting": True,
    "app.normandy.enabled": False,
    "extensions.update.enabled": False,
    "extensions.getAddons.cache.enabled": False,
    "browser.safebrowsing.malware.enabled": False,
    "browser.safebrowsing.phishing.enabled": False,
    "browser.safebrowsing.downloads.enabled": False,
    "browser.safebrowsing.update.enabled": False,
    "network.captive-portal-service.enabled": False,
    "network.connectivity-service.enabled": False,
    "browser.newtabpage.enabled": False,
    "browser.tabs.warnOnClose": False,
    "browser.sessionstore.resume_from_crash": False,
    "full-screen-api.transition-duration.enter": "0 0",
    "full-screen-api.transition-duration.leave": "0 0",
    "full-screen-api.warning.timeout": 0,
    "webgl.force-enabled": True,
    "media.autoplay.blocking_policy": 0,
}


# What Firefox's console may say that is not the page's fault.
CONSOLE_NOISE = ("WebGL warning", "Autoplay", "was loaded even though its MIME type")


def console_faults(lines):
    """The errors and warnings among console lines, less Firefox's noise."""
    return [line for line in lines if line.split(" ", 1)[0] in ("error", "warn")
            and not any(noise in line for noise in CONSOLE_NOISE)]


class Display:
    """An Xvfb screen of its own with openbox on it; .env for programs."""

    def __init__(self, size=SCREEN):
        self.size = size
        self._processes = []
        self.env = None

    def __enter__(self):
        read, write = os.pipe()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0",
                                 f"{self.size[0]}x{self.size[1]}x24", "-nolisten", "tcp", "-noreset"],
                                pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        self._processes.append(xvfb)
        with os.fdopen(read) as numbers:
            number = numbers.readline().strip()
        if not number:
            self.__exit__()
            raise RuntimeError("Xvfb did not start")
        self.env = dict(os.environ, DISPLAY=":" + number)
        self.env.pop("WAYLAND_DISPLAY", None)
        self._processes.append(subprocess.Popen(["openbox"], env=self.env, stdout=subprocess.DEVNULL,
                                                stderr=subprocess.DEVNULL))
        return self

    def __exit__(self, *exc):
        for process in reversed(self._processes):
            stop(process)

    def xdotool(self, *args):
        return subprocess.run(["xdotool", *args], env=self.env, check=True, capture_output=True,
                              text=True).stdout

    def screenshot(self, path):
        subprocess.run(["import", "-window", "root", path], env=self.env, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return path


class BidiError(Exception):
    pass


class Firefox(PageMarkers):
    """One Firefox ESR in a fresh profile on `display`, its sound going to
    `sink` (sound_sink.SoundSink) when given."""

    SCRIPT_ERRORS = (BidiError,)

    def __init__(self, display, sink=None):
        self.display = display
        self.profile = tempfile.mkdtemp(prefix="rozeva-firefox-")
        with open(os.path.join(self.profile, "user.js"), "w") as prefs:
            for name, value in PREFS.items():
                prefs.write(f"user_pref({json.dumps(name)}, {json.dumps(value)});\n")
        env = sink.env(display.env) if sink else dict(display.env)
        env["HOME"] = self.profile  # nothing of a user's own Firefox
        env["MOZ_CRASHREPORTER_DISABLE"] = "1"
        self.log_path = os.path.join(self.profile, "firefox.log")
        self._log = open(self.log_path, "w")
        self.process = subprocess.Popen(
            [FIREFOX, "--no-remote", "--profile", self.profile, "--remote-debugging-port", "0",
             "--width", str(display.size[0]), "--height", str(display.size[1]), "about:blank"],
            env=env, stdout=self._log, stderr=subprocess.STDOUT)
        # How long a script in the page may take to answer; a page that
        # does not answer is hung.
        self.script_timeout = MARKER_TIMEOUT_S
        self.console = []  # every console line and uncaught error so far
        self._console_read = 0
        self._console_lock = threading.Lock()
        self._next_id = 0
        self._answers = {}
        self._answered = threading.Condition()
        self._socket = websocket.create_connection(self._bidi_address(), suppress_origin=True)
        self._reader = threading.Thread(target=self._read, daemon=True)
        self._reader.start()
        self.version = self.command("session.new", {"capabilities": {}})["capabilities"]["browserVersion"]
        self.command("session.subscribe", {"events": ["log.entryAdded"]})
        self.context = self.command("browsingContext.getTree", {})["contexts"][0]["context"]
        self.window = self._find_window()

    def _bidi_address(self):
        deadline = time.monotonic() + START_TIMEOUT_S
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                break
            with open(self.log_path) as log:
                found = re.search(r"WebDriver BiDi listening on (ws://\S+)", log.read())
            if found:
                return found.group(1).rstrip("/") + "/session"
            time.sleep(0.1)
        raise RuntimeError(f"Firefox did not offer WebDriver BiDi (log {self.log_path})")

    def _find_window(self):
        deadline = time.monotonic() + START_TIMEOUT_S
        while time.monotonic() < deadline:
            try:
                found = self.display.xdotool("search", "--onlyvisible", "--pid", str(self.process.pid),
                                             "--class", "firefox").split()
            except subprocess.CalledProcessError:
                found = []
            if found:
                return found[-1]
            time.sleep(0.1)
        raise RuntimeError("Firefox's window did not show")

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def close(self):
        try:
            self._socket.close()
        except Exception:
            pass
        stop(self.process)
        self._log.close()
        shutil.rmtree(self.profile, ignore_errors=True)

    # --- WebDriver BiDi ------------------------------------------------------

    def _read(self):
        while True:
            try:
                message = json.loads(self._socket.recv())
            except Exception:
                with self._answered:
                    self._answers[None] = "the connection to Firefox closed"
                    self._answered.notify_all()
                return
            if "id" in message:
                with self._answered:
                    self._answers[message["id"]] = message
                    self._answered.notify_all()
            elif message.get("method") == "log.entryAdded":
                entry = message["params"]
                frames = (entry.get("stackTrace") or {}).get("callFrames") or []
                where = " at " + " < ".join(f"{f.get('functionName') or '?'}:{f.get('lineNumber')}"
                                            for f in frames[:4]) if frames else ""
                with self._console_lock:
                    self.console.append(f"{entry.get('level')} {entry.get('type')} {entry.get('text')}{where}")

    def command(self, method, params, timeout=MARKER_TIMEOUT_S):
        with self._answered:
            self._next_id += 1
            ask = self._next_id
        self._socket.send(json.dumps({"id": ask, "method": method, "params": params}))
        deadline = time.monotonic() + timeout
        with self._answered:
            while ask not in self._answers:
                if None in self._answers:
                    raise BidiError(self._answers[None])
                left = deadline - time.monotonic()
                if left <= 0:
                    raise BidiError(f"{method}: no answer in {timeout} s")
                self._answered.wait(left)
            answer = self._answers.pop(ask)
        if answer.get("type") == "error":
            raise BidiError(f"{method}: {answer.get('error')}: {answer.get('message')}")
        return answer["result"]

    def _call(self, function, args, await_promise, timeout=None):
        """function(...args) in the page, awaited when it gives a promise;
        its result as plain data (through JSON)."""
        result = self.command("script.callFunction", {
            "functionDeclaration": f"async function () {{ return JSON.stringify(await ({function}).apply(this, arguments)); }}"
            if await_promise else f"function () {{ return JSON.stringify(({function}).apply(this, arguments)); }}",
            "arguments": [{"type": "string", "value": json.dumps(a)} for a in args],
            "target": {"context": self.context}, "awaitPromise": await_promise}, timeout or self.script_timeout)
        if result.get("type") == "exception":
            raise BidiError(result.get("exceptionDetails", {}).get("text", "a script failed"))
        value = result["result"]
        return json.loads(value["value"]) if value.get("type") == "string" else None

    # --- the interface the checks use -----------------------------------------

    def open(self, url):
        self.command("browsingContext.navigate", {"context": self.context, "url": url, "wait": "complete"})

    def run_before_pages(self, function):
        """Runs the JavaScript function `function` in every page opened from
        now on, before the page's own scripts."""
        self.command("script.addPreloadScript", {"functionDeclaration": function})

    def js(self, script, *args):
        # Each argument comes in as a JSON string; `arguments` are the values.
        return self._call("function () { const args = [...arguments].map(a => JSON.parse(a)); "
                          f"return (function () {{ {script} }}).apply(this, args); }}", args, False)

    def js_promise(self, expression, timeout=None):
        """The value of a promise made by `expression` in the page."""
        return self._call(f"function () {{ return {expression}; }}", (), True, timeout)

    def title(self):
        return self.js("return document.title")

    def frames_after_two_animation_frames(self):
        return self.js_promise(TWO_FRAMES, timeout=30)

    def screen_point(self, selector):
        """The screen position of the middle of the element, or None."""
        return self.js("""
            const e = document.querySelector(arguments[0]);
            if (!e) return null;
            const r = e.getBoundingClientRect();
            return [Math.round(mozInnerScreenX + r.left + r.width / 2),
                    Math.round(mozInnerScreenY + r.top + r.height / 2)];""", selector)

    def activate(self):
        """Gives Firefox's window the keyboard and the page the focus (after
        a navigation the address bar may hold it): Firefox grants
        fullscreen only to a focused page."""
        self.display.xdotool("windowactivate", "--sync", self.window)
        if not self.js("return document.hasFocus()"):
            corner = self.js("return [mozInnerScreenX + 2, mozInnerScreenY + 2]")
            self.display.xdotool("mousemove", str(corner[0]), str(corner[1]), "click", "1")
            self.wait_for("the page to have the focus", lambda: self.js("return document.hasFocus()"), timeout=10)

    def click(self, selector):
        point = self.screen_point(selector)
        if point is None:
            raise AssertionError(f"nothing on the page is {selector}")
        self.click_at_screen(*point)

    def click_at_screen(self, x, y):
        self.activate()
        # No --sync: a pointer already there would keep xdotool waiting for
        # a move that never comes.
        self.display.xdotool("mousemove", str(x), str(y), "click", "1")

    def key(self, *names):
        """X key names (q, Escape, space), typed into the active window."""
        self.activate()
        self.display.xdotool("key", "--delay", "50", *names)

    def send_keys_to_canvas(self, *names):
        self.require_canvas_focus()
        self.key(*names)

    def screenshot(self, path):
        """The whole screen (the page may be fullscreen) as a PNG file."""
        return self.display.screenshot(path)

    def viewport_image(self):
        """The page's viewport, as WebDriver BiDi draws it, as an RGB PIL
        image (needs python3-pil)."""
        from PIL import Image
        shot = self.command("browsingContext.captureScreenshot", {"context": self.context, "origin": "viewport"})
        return Image.open(io.BytesIO(base64.b64decode(shot["data"]))).convert("RGB")

    def read_console(self):
        """Console lines (and uncaught errors) since the last call (all of
        them also kept in self.console)."""
        with self._console_lock:
            lines = self.console[self._console_read:]
            self._console_read = len(self.console)
        return lines
