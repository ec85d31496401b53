#!/usr/bin/python3
"""Drives the browser build in Debian's headless Chromium through
chromium-driver and Selenium, and offers the page's markers (page_markers)
to the tests and benchmarks in this folder and bench/. The site is served
by site.Site.

Run with Debian's /usr/bin/python3 (python3-selenium, python3-pil).
"""
import io
import os

from selenium import webdriver
from selenium.common.exceptions import JavascriptException, TimeoutException
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By

from page_markers import MARKER_TIMEOUT_S, TWO_FRAMES, PageMarkers
from site_server import Site, shots_folder

CHROMIUM = "/usr/bin/chromium"
CHROMEDRIVER = "/usr/bin/chromedriver"


class Browser(PageMarkers):
    """One headless Chromium with a fresh profile, its viewport width x
    height CSS pixels at device scale factor 1."""

    SCRIPT_ERRORS = (JavascriptException,)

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

    def title(self):
        return self.driver.title

    def frames_after_two_animation_frames(self):
        return self.driver.execute_async_script(
            f"const done = arguments[arguments.length - 1]; {TWO_FRAMES}.then(done);")

    # --- the page's parts ----------------------------------------------------

    def click(self, selector):
        self.driver.find_element(By.CSS_SELECTOR, selector).click()

    def texts(self, selector):
        return [e.get_attribute("textContent") for e in self.driver.find_elements(By.CSS_SELECTOR, selector)]

    def send_keys_to_canvas(self, *keys):
        """Types into #canvas, which must hold the focus as the page gives it
        after OK (a key elsewhere would prove nothing)."""
        self.require_canvas_focus()
        ActionChains(self.driver).send_keys(*keys).perform()

    def screenshot(self, path):
        """The viewport as a PNG file; returns the path."""
        with open(path, "wb") as out:
            out.write(self.driver.get_screenshot_as_png())
        return path

    def viewport_image(self):
        from PIL import Image
        return Image.open(io.BytesIO(self.driver.get_screenshot_as_png())).convert("RGB")

    def read_console(self):
        """Console lines since the last call (also kept in self.console)."""
        lines = [f"{e['level']} {e['message']}" for e in self.driver.get_log("browser")]
        self.console.extend(lines)
        return lines


__all__ = ["Browser", "Site", "MARKER_TIMEOUT_S", "TimeoutException", "shots_folder"]
