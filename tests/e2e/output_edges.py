"""Exit code 0 when the corners and the middles of the edges of a screenshot
are black, as the demo draws them there, and 1 otherwise (the desktop, a
panel or a title bar shows there): the demo's picture covers the whole
output. Usage: output_corners.py SHOT.png
"""
import sys

from PIL import Image

PATCH = 12   # pixels on a side of each corner's patch
INSET = 2    # pixels kept off the very edge
DARK = 16    # the brightest channel a black pixel may have


def edge_boxes(width, height):
    xs = (INSET, (width - PATCH) // 2, width - INSET - PATCH)
    ys = (INSET, (height - PATCH) // 2, height - INSET - PATCH)
    return [(x, y, x + PATCH, y + PATCH) for x in xs for y in ys if (x, y) != (xs[1], ys[1])]


def main(path):
    image = Image.open(path).convert("RGB")
    lit = []
    for box in edge_boxes(*image.size):
        brightest = max(max(band) for band in zip(*image.crop(box).getdata()))
        if brightest > DARK:
            lit.append((box[:2], brightest))
    if lit:
        print(f"{path}: lit at the edges {lit}", file=sys.stderr)
    return 1 if lit else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
