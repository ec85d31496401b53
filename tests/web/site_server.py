#!/usr/bin/python3
"""A site folder served over HTTP on 127.0.0.1 by a thread of the test's own
process, as any static host would, at full speed or as over a slow line;
and where the browser tests leave their screenshots. Shared by the tests
and benchmarks of every browser."""
import functools
import http.server
import os
import sys
import threading
import time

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
