#!/usr/bin/python3
"""The page's markers, read the same way in every browser: body data-state,
the title, window.rozevaStatus and the message boxes. A browser class mixes
PageMarkers in and gives js(script) (the body of a function: `return ...`,
its result as plain data), title() and SCRIPT_ERRORS (what js() raises
while the page cannot answer).

Every wait polls a marker the page sets; nothing waits for a fixed time.
"""
import os
import time

# A busy 2-core machine compiles a few MB of WebAssembly and draws on the
# processor: markers may take a while.
MARKER_TIMEOUT_S = 120
POLL_S = 0.05

# Resolves after two animation frames with the frames presented, so that a
# count read before and after tells whether frames still come.
TWO_FRAMES = "new Promise(done => requestAnimationFrame(() => requestAnimationFrame(" \
             "() => done(window.rozevaStatus.frames))))"


class PageMarkers:
    SCRIPT_ERRORS = ()

    def wait_for(self, what, condition, timeout=MARKER_TIMEOUT_S):
        """Polls condition() until it returns something true and returns it;
        raises TimeoutError naming `what` and the page's state."""
        deadline = time.monotonic() + timeout
        while True:
            try:
                value = condition()
            except self.SCRIPT_ERRORS:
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
        return self.wait_for(what, lambda: (lambda t: predicate(t) and t)(self.title()), timeout)

    def status(self):
        """A copy of window.rozevaStatus, or None before the page made it."""
        return self.js("return window.rozevaStatus ? Object.assign({}, window.rozevaStatus) : null")

    def wait_status(self, what, predicate, timeout=MARKER_TIMEOUT_S):
        def check():
            s = self.status()
            return s if s is not None and predicate(s) else None
        return self.wait_for(what, check, timeout)

    def focused_id(self):
        return self.js("return document.activeElement && document.activeElement.id")

    def require_canvas_focus(self):
        """Keys are typed only into #canvas holding the focus, as the page
        gives it after OK: a key elsewhere would prove nothing."""
        focused = self.focused_id()
        if focused != "canvas":
            raise AssertionError(f"#canvas does not have the focus (document.activeElement is #{focused})")

    def describe(self):
        try:
            error = self.js("var e = document.getElementById('error'); return e ? e.textContent : null")
            return (f"state={self.state()!r} title={self.title()!r} status={self.status()!r} "
                    f"error={error!r}")
        except Exception as error:  # the page itself may be gone
            return f"(cannot read the page: {error})"

    def open_message_boxes(self):
        """[{caption, text, buttons}] of every message box now open."""
        return self.js("""
            return [...document.querySelectorAll('dialog.message-box')].filter(d => d.open).map(d => ({
              caption: (d.querySelector('.caption') || {}).textContent,
              text: (d.querySelector('.text') || {}).textContent,
              buttons: [...d.querySelectorAll('button')].map(b => b.textContent)}));""")

    def message_box_button(self, answer):
        """A selector for the open message box's button labelled `answer`,
        after marking it; raises when no open box offers it."""
        found = self.js("""
            const b = [...document.querySelectorAll('dialog.message-box[open] button')]
              .find(b => b.textContent === arguments[0]);
            if (b) b.dataset.testAnswer = '1';
            return !!b;""", answer)
        if not found:
            raise AssertionError(f"no open message box offers {answer!r}: {self.open_message_boxes()}")
        return "dialog.message-box[open] button[data-test-answer]"

    def answer_message_box(self, answer):
        """Clicks the button labelled `answer` of the open message box."""
        self.click(self.message_box_button(answer))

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
