#!/usr/bin/python3
"""Frames per second of every scene in the browser against the desktop, at
1280x720, in one run: the page's `index.html?fps=ORDER:T&size=1280x720&seconds=S`
(title "fps F") in headless Chromium, drawing with SwiftShader on the
processor, and the native bench/scene_fps (lean drawing, Mesa llvmpipe,
fullscreen on a 1280x720 Xvfb screen) over the same data files. Animation
frames are not held to the display's refresh (--disable-frame-rate-limit,
--disable-gpu-vsync), as the native side swaps without waiting for it.
Both sides run their scenes in several rounds, interleaved; medians.

  /usr/bin/python3 bench/web_scene_fps.py SITE_DIR NATIVE_BUILD [SECONDS] [ROUNDS]
  (default 2 s per scene and round, 3 rounds)
"""
import os
import re
import statistics
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
from browser import Browser, Site  # noqa: E402

WIDTH, HEIGHT = 1280, 720
ORDER_MS = 8000
NATIVE_SECONDS_PER_ROUND = 0.25
UNCAPPED = ("--disable-frame-rate-limit", "--disable-gpu-vsync")
# A row of scene_fps's first table: order, scene, lean min / median / max.
NATIVE_ROW = re.compile(r"^\s+(-?\d+) (.{22}) +(\d+) / +(\d+) / +(\d+) ")


def native_rates(native_build, data):
    """{order: (scene, median fps)} from bench/scene_fps."""
    out = subprocess.run(["xvfb-run", "-a", "-s", f"-screen 0 {WIDTH}x{HEIGHT}x24",
                          os.path.join(os.path.abspath(native_build), "scene_fps"), str(WIDTH), str(HEIGHT),
                          str(NATIVE_SECONDS_PER_ROUND)],
                         cwd=data, check=True, capture_output=True, text=True).stdout
    print("native: " + out.splitlines()[0])
    rates = {}
    fill = re.search(r"fill limit \(one full-viewport quad\) +(\d+) / +(\d+) / +(\d+)", out)
    if fill:
        rates["fill"] = ("fill limit (one quad)", float(fill.group(2)))
    for line in out.splitlines():
        match = NATIVE_ROW.match(line)
        if match and int(match.group(1)) not in rates:
            rates[int(match.group(1))] = (match.group(2).strip(), float(match.group(4)))
    return rates


# The browser's own limit, with no wasm at all: WebGL alone drawing one
# textured quad over a 1280x720 canvas made as the page makes its own (no
# alpha, no antialiasing, the buffer preserved), frame after frame, as the
# native side's fill limit draws one full-viewport quad.
FILL_LIMIT = """
const done = arguments[arguments.length - 1];
const [width, height, seconds] = [arguments[0], arguments[1], arguments[2]];
const canvas = document.createElement('canvas');
canvas.width = width; canvas.height = height;
canvas.style.width = width + 'px'; canvas.style.height = height + 'px';
document.body.style.margin = '0';
document.body.append(canvas);
const gl = canvas.getContext('webgl', {alpha: false, antialias: false, preserveDrawingBuffer: true});
const shader = (type, text) => {
  const s = gl.createShader(type); gl.shaderSource(s, text); gl.compileShader(s); return s;
};
const program = gl.createProgram();
gl.attachShader(program, shader(gl.VERTEX_SHADER,
  'attribute vec2 p; varying vec2 t; void main() { t = p * 0.5 + 0.5; gl_Position = vec4(p, 0.0, 1.0); }'));
gl.attachShader(program, shader(gl.FRAGMENT_SHADER,
  'precision mediump float; varying vec2 t; uniform sampler2D s; void main() { gl_FragColor = texture2D(s, t) * vec4(0.9, 0.8, 0.7, 1.0); }'));
gl.linkProgram(program);
gl.useProgram(program);
gl.bindBuffer(gl.ARRAY_BUFFER, gl.createBuffer());
gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-1, -1, 1, -1, -1, 1, 1, 1]), gl.STATIC_DRAW);
gl.enableVertexAttribArray(0);
gl.vertexAttribPointer(0, 2, gl.FLOAT, false, 0, 0);
const texels = new Uint8Array(256 * 256 * 4).map((_, i) => (i * 37) & 255);
gl.bindTexture(gl.TEXTURE_2D, gl.createTexture());
gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, 256, 256, 0, gl.RGBA, gl.UNSIGNED_BYTE, texels);
gl.generateMipmap(gl.TEXTURE_2D);
gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.LINEAR_MIPMAP_NEAREST);
gl.enable(gl.BLEND);
gl.blendFunc(gl.SRC_ALPHA, gl.ONE);
let frames = 0, start = -1;
const frame = now => {
  if (start < 0) start = now;
  if (now - start >= seconds * 1000) { done(frames * 1000 / (now - start)); return; }
  gl.clear(gl.COLOR_BUFFER_BIT);
  gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
  ++frames;
  requestAnimationFrame(frame);
};
requestAnimationFrame(frame);
"""


def web_fill_limit(browser, seconds):
    browser.open("about:blank")
    browser.driver.set_script_timeout(seconds + 60)
    return browser.driver.execute_async_script(FILL_LIMIT, WIDTH, HEIGHT, seconds)


def web_rate(browser, url, order, seconds):
    tick = order * ORDER_MS + ORDER_MS // 2
    browser.open(f"{url}index.html?fps={order}:{tick}&size={WIDTH}x{HEIGHT}&seconds={seconds}")
    title = browser.poll(lambda: browser.driver.title.startswith("fps ") and browser.driver.title)
    if not title:
        print(f"  order {order}: no title \"fps F\": {browser.describe()}", flush=True)
        return None
    return float(title.split()[1])


def main(site_dir, native_build, seconds, rounds):
    data = os.path.join(os.path.abspath(site_dir), "data")
    web = {}
    # The native side before and after the browser's rounds, so that both
    # share the machine's mood; the browser starts only when it is needed.
    native = native_rates(native_build, data)
    orders = [order for order in native if order != "fill"]
    with Site(site_dir) as server, Browser(WIDTH + 80, HEIGHT + 80, UNCAPPED) as browser:
        print("browser: " + browser.js(
            "const gl = document.createElement('canvas').getContext('webgl');"
            "const i = gl.getExtension('WEBGL_debug_renderer_info');"
            "return i ? gl.getParameter(i.UNMASKED_RENDERER_WEBGL) : gl.getParameter(gl.RENDERER)"))
        for round_ in range(rounds):
            # Every other round backwards, so no scene always follows the same one.
            for order in (orders if round_ % 2 == 0 else orders[::-1]):
                web.setdefault(order, []).append(web_rate(browser, server.url, order, seconds))
            web.setdefault("fill", []).append(web_fill_limit(browser, seconds))
    for order, (scene, rate) in native_rates(native_build, data).items():
        native[order] = (scene, statistics.median([native[order][1], rate]))
    print(f"{WIDTH}x{HEIGHT}, frames per second (browser: median of {rounds} rounds of {seconds} s)")
    print(f"  {'order':>5} {'scene':22} {'browser':>8} {'native':>8} {'browser/native':>15}")
    for order in orders + (["fill"] if "fill" in native else []):
        scene, native_fps = native[order]
        rates = [rate for rate in web[order] if rate is not None]
        if not rates:
            print(f"  {order!s:>5} {scene:22} {'-':>8} {native_fps:8.0f}")
            continue
        web_fps = statistics.median(rates)
        print(f"  {order!s:>5} {scene:22} {web_fps:8.1f} {native_fps:8.0f} {web_fps / native_fps:14.2f}x")
    return 0


if __name__ == "__main__":
    if len(sys.argv) not in (3, 4, 5):
        print("usage: web_scene_fps.py SITE_DIR NATIVE_BUILD [SECONDS] [ROUNDS]", file=sys.stderr)
        sys.exit(2)
    sys.exit(main(sys.argv[1], sys.argv[2], float(sys.argv[3]) if len(sys.argv) > 3 else 2.0,
                  int(sys.argv[4]) if len(sys.argv) > 4 else 3))
