#!/usr/bin/python3
"""Drives the browser build in Debian's headless Chromium: serves a site
folder on 127.0.0.1, opens it through chromium-driver and Selenium, and
offers the page's markers (body data-state, the title, window.rozevaStatus,
the message boxes) to the tests and benchmarks in this folder and bench/.

Every wait polls a marker the page sets; nothing waits for a fixed time.
Run with Debian's /usr/bin/python3 (python3-selenium, python3-pil).
"""
import functools
import http.server
import io
import os
import sys
import threading
import time

from selenium import webdriver
from selenium.common.exceptions import JavascriptException, TimeoutException
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By

CHROMIUM = "/usr/bin/chromium"
CHROMEDRIVER = "/usr/bin/chromedriver"
# A busy 2-core machine compiles a few MB of WebAssembly and draws with
# SwiftShader on the processor: markers may take a while.
MARKER_TIMEOUT_S = 120
POLL_S = 0.05
# A slow line sends its bytes in this many parts a second.
SLOW_CHUNKS_PER_S = 20


class Site:
    """A folder served over HTTP on 127.0.0.1 by a thread of this process.
    Remembers every file it sent and how many bytes, so that a benchmark can
    weigh what a page transfers."""

    def __init__(self, folder, bytes_per_s=None):
        """bytes_per_s: None for full speed, or a function of the path
        giving the rate each response is sent at, as over a slow line."""
        self.folder = os.path.abspath(folder)
        self.bytes_per_s = bytes_per_s
        self.sent = []  # (path, bytes) in the order served
        self._lock = threading.Lock()
        handler = functools.partial(_QuietHandler, self, directory=self.folder)
        self._server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self._thread = threading.Thread(target=self._server.serve_forever, daemon=True)

    @property
    def url(self):
        return f"http://127.0.0.1:{self._server.server_address[1]}/"

    def __enter__(self):
        self._thread.start()
        return self

    def __exit__(self, *exc):
        self._server.shutdown()
        self._server.server_close()

    def record(self, path, size):
        with self._lock:
            self.sent.append((path, size))

    def forget_sent(self):
        with self._lock:
            self.sent = []


class _QuietHandler(http.server.SimpleHTTPRequestHandler):
    # The standard table lacks WebAssembly on older Pythons; streaming
    # compilation refuses any other type.
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".json": "application/json",
        ".css": "text/css",
        ".html": "text/html",
    }

    def __init__(self, site, *args, **kwargs):
        self._site = site
        super().__init__(*args, **kwargs)

    def end_headers(self):
        # Each load fetches afresh: a test that replaces a data file must
        # see the new one.
        self.send_header("Cache-Control", "no-store")
        super().end_headers()

    def copyfile(self, source, outputfile):
        size = os.fstat(source.fileno()).st_size
        path = self.path.split("?")[0]
        rate = self._site.bytes_per_s(path) if self._site.bytes_per_s else None
        if rate is None:
            super().copyfile(source, outputfile)
        else:
            chunk = max(1, rate // SLOW_CHUNKS_PER_S)
            while True:
                part = source.read(chunk)
                if not part:
                    break
                try:
                    outputfile.write(part)
                    outputfile.flush()
                except (BrokenPipeError, ConnectionResetError):
                    return  # the page went away
                time.sleep(len(part) / rate)
        self._site.record(path, size)

    def log_message(self, *args):
        pass


class Browser:
    """One headless Chromium with a fresh profile, its viewport width x
    height CSS pixels at device scale factor 1."""

    def __init__(self, width=1280, height=800, extra_args=()):
        self.width, self.height = width, height
        options = webdriver.ChromeOptions()
        options.binary_location = CHROMIUM
        for arg in ["--headless", "--enable-unsafe-swiftshader", "--use-angle=swiftshader",
                    "--autoplay-policy=no-user-gesture-required", "--force-device-scale-factor=1",
                    "--hide-scrollbars", "--no-first-run", f"--window-size={width},{height}"]:
            options.add_argument(arg)
        for arg in extra_args:
            options.add_argument(arg)
        if os.geteuid() == 0:
            options.add_argument("--no-sandbox")
        options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
        self.driver = webdriver.Chrome(service=Service(CHROMEDRIVER), options=options)
        self.console = []  # every console line read so far
        self._fit_viewport()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.driver.quit()

    def _fit_viewport(self):
        # --window-size sizes the window; make the inner size what was asked.
        self.driver.get("about:blank")
        inner = self.driver.execute_script("return [innerWidth, innerHeight]")
        if inner != [self.width, self.height]:
            outer = self.driver.get_window_size()
            self.driver.set_window_size(outer["width"] + self.width - inner[0],
                                        outer["height"] + self.height - inner[1])

    # --- pages and markers ---------------------------------------------------

    def open(self, url):
        self.driver.get(url)

    def run_before_pages(self, script):
        """Runs `script` in every page this browser opens from now on,
        before the page's own scripts."""
        self.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": script})

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def wait_for(self, what, condition, timeout=MARKER_TIMEOUT_S):
        """Polls condition() until it returns something true and returns it;
        raises TimeoutError naming `what` and the page's state."""
        deadline = time.monotonic() + timeout
        while True:
            try:
                value = condition()
            except JavascriptException:
                value = None
            if value:
                return value
            if time.monotonic() > deadline:
                raise TimeoutError(f"waited {timeout} s for {what}; page: {self.describe()}")
            time.sleep(POLL_S)

    def poll(self, condition, timeout=MARKER_TIMEOUT_S):
        """As wait_for, but None when the time is up: for a case to report."""
        try:
            return self.wait_for("", condition, timeout)
        except TimeoutError:
            return None

    def state(self):
        return self.js("return document.body ? document.body.dataset.state || null : null")

    def wait_state(self, *states, timeout=MARKER_TIMEOUT_S):
        return self.wait_for(f"data-state in {states}",
                             lambda: self.state() if self.state() in states else None, timeout)

    def wait_title(self, predicate, what, timeout=MARKER_TIMEOUT_S):
        return self.wait_for(what, lambda: predicate(self.driver.title) and self.driver.title, timeout)

    def status(self):
        """A copy of window.rozevaStatus, or None before the page made it."""
        return self.js("return window.rozevaStatus ? Object.assign({}, window.rozevaStatus) : null")

    def wait_status(self, what, predicate, timeout=MARKER_TIMEOUT_S):
        def check():
            s = self.status()
            return s if s is not None and predicate(s) else None
        return self.wait_for(what, check, timeout)

    def describe(self):
        try:
            error = self.js("var e = document.getElementById('error'); return e ? e.textContent : null")
            return (f"state={self.state()!r} title={self.driver.title!r} status={self.status()!r} "
                    f"error={error!r}")
        except Exception as error:  # the page itself may be gone
            return f"(cannot read the page: {error})"

    # --- the page's parts ----------------------------------------------------

    def click(self, selector):
        self.driver.find_element(By.CSS_SELECTOR, selector).click()

    def texts(self, selector):
        return [e.get_attribute("textContent") for e in self.driver.find_elements(By.CSS_SELECTOR, selector)]

    def open_message_boxes(self):
        """[{caption, text, buttons}] of every message box now open."""
        return self.js("""
            return [...document.querySelectorAll('dialog.message-box')].filter(d => d.open).map(d => ({
              caption: (d.querySelector('.caption') || {}).textContent,
              text: (d.querySelector('.text') || {}).textContent,
              buttons: [...d.querySelectorAll('button')].map(b => b.textContent)}));""")

    def answer_message_box(self, answer):
        """Clicks the button labelled `answer` of the open message box."""
        for button in self.driver.find_elements(By.CSS_SELECTOR, "dialog.message-box[open] button"):
            if button.get_attribute("textContent") == answer:
                button.click()
                return
        raise AssertionError(f"no open message box offers {answer!r}: {self.open_message_boxes()}")

    def send_keys_to_canvas(self, *keys):
        """Types into #canvas, which must hold the focus as the page gives it
        after OK (a key elsewhere would prove nothing)."""
        focused = self.js("return document.activeElement && document.activeElement.id")
        if focused != "canvas":
            raise AssertionError(f"#canvas does not have the focus (document.activeElement is #{focused})")
        ActionChains(self.driver).send_keys(*keys).perform()

    def screenshot(self, path):
        """The viewport as a PNG file; returns the path."""
        with open(path, "wb") as out:
            out.write(self.driver.get_screenshot_as_png())
        return path

    def screenshot_image(self):
        from PIL import Image
        return Image.open(io.BytesIO(self.driver.get_screenshot_as_png())).convert("RGB")

    def read_console(self):
        """Console lines since the last call (also kept in self.console)."""
        lines = [f"{e['level']} {e['message']}" for e in self.driver.get_log("browser")]
        self.console.extend(lines)
        return lines

    def save_evidence(self, folder, name):
        """A screenshot and the console so far, for a failed case."""
        os.makedirs(folder, exist_ok=True)
        shot = os.path.join(folder, f"{name}.png")
        log = os.path.join(folder, f"{name}.console.txt")
        try:
            self.screenshot(shot)
        except Exception as error:
            shot = f"(no screenshot: {error})"
        try:
            self.read_console()
        except Exception:
            pass
        with open(log, "w") as out:
            out.write("\n".join(self.console) + "\n")
        return shot, log


__all__ = ["Browser", "Site", "MARKER_TIMEOUT_S", "TimeoutException"]


def shots_folder(site_dir):
    """Where the tests leave their screenshots: $ROZEVA_WEB_SHOTS, or
    web-shots beside the site. None (with a line on stderr) when the folder
    holds no site."""
    if not os.path.isfile(os.path.join(site_dir, "index.html")):
        print(f"no site in {site_dir}: run make web", file=sys.stderr)
        return None
    shots = os.environ.get("ROZEVA_WEB_SHOTS") or os.path.join(
        os.path.dirname(os.path.abspath(site_dir)), "web-shots")
    os.makedirs(shots, exist_ok=True)
    return shots
