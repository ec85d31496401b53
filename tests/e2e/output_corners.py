"""Exit code 0 when the four corners of a screenshot are black, as the demo
draws them, and 1 otherwise (the desktop shows there): the demo's picture
covers the whole output. Usage: output_corners.py SHOT.png
"""
import sys

from PIL import Image

PATCH = 12   # pixels on a side of each corner's patch
INSET = 2    # pixels kept off the very edge
DARK = 16    # the brightest channel a black pixel may have


def corner_boxes(width, height):
    far_x, far_y = width - INSET - PATCH, height - INSET - PATCH
    return [(x, y, x + PATCH, y + PATCH) for x in (INSET, far_x) for y in (INSET, far_y)]


def main(path):
    image = Image.open(path).convert("RGB")
    lit = []
    for box in corner_boxes(*image.size):
        brightest = max(max(band) for band in zip(*image.crop(box).getdata()))
        if brightest > DARK:
            lit.append((box[:2], brightest))
    if lit:
        print(f"{path}: lit corners {lit}", file=sys.stderr)
    return 1 if lit else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
