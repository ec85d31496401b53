"""Checks that the screenshots of the end-to-end run show each order's scene:
of the three shots of an order, at least one must match its description.

The scenes differ most in colour: the text scenes are one flat hue on black,
the untinted cubes show their many-coloured textures, and the cubes of
scene 8 and of the credits take the tint of the colour set last.
"""
import sys

from PIL import Image

LIT = 40  # a channel above this is not background


# Hues of a lit pixel. The light's white specular highlights mix white into
# any tint, so the tints are told by which channels lead, not by purity.
def grey(r, g, b): return max(r, g, b) - min(r, g, b) < 40
def reddish(r, g, b): return r > max(g, b) + 30
def yellowish(r, g, b): return min(r, g) > b + 30
def greenish(r, g, b): return g > max(r, b) + 30
def cyanish(r, g, b): return min(g, b) > r + 20
# Blue or cyan leading: only an untinted texture shows these, never one
# tinted red, yellow or green.
def untinted(r, g, b): return b > max(r, g) + 20 or cyanish(r, g, b)


# order: (what, lit share of the screen (min, max), [(hue, min share of the lit pixels)])
EXPECTED = {
    0: ("grey title text, close up at times", (0.002, 0.6), [(grey, 0.90)]),
    1: ("untinted cube formation", (0.05, 1.0), [(untinted, 0.05)]),
    4: ("untinted lone cube", (0.10, 1.0), [(untinted, 0.05)]),
    6: ("red text", (0.002, 0.25), [(reddish, 0.60)]),
    8: ("lone cube in the red left by scene 6", (0.10, 1.0), [(reddish, 0.80)]),
    10: ("cyan text", (0.002, 0.25), [(cyanish, 0.85)]),
    12: ("yellow credit over a yellow formation", (0.03, 1.0), [(yellowish, 0.60)]),
    14: ("green credit over a green formation", (0.03, 1.0), [(greenish, 0.80)]),
}


def problems_of(path, low, high, hues):
    pixels = list(Image.open(path).convert("RGB").getdata())
    lit = [p for p in pixels if max(p) > LIT]
    share_lit = len(lit) / len(pixels)
    problems = []
    if not low <= share_lit <= high:
        problems.append(f"lit share {share_lit:.3f} outside {low}..{high}")
    for hue, least in hues:
        share = sum(1 for p in lit if hue(*p)) / max(1, len(lit))
        if share < least:
            problems.append(f"{hue.__name__} share {share:.2f} below {least}")
    return problems


def main(folder):
    failures = 0
    for order, (what, (low, high), hues) in EXPECTED.items():
        results = [problems_of(f"{folder}/order-{order}-{shot}.png", low, high, hues)
                   for shot in "abc"]
        ok = any(not problems for problems in results)
        detail = " | ".join("; ".join(problems) or "ok" for problems in results)
        print(f"order {order:2d} ({what}): {'ok' if ok else 'NOT SHOWN'} ({detail})")
        failures += not ok
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
