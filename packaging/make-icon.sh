#!/usr/bin/env bash
# Makes packaging/rozeva.png, the program's icon: a frame of the demo's
# tumbling cube showing its "RO ZEVA" face, drawn by rozeva-capture at the
# icon's height and cut square from the middle of the 16:9 picture.
# Usage: packaging/make-icon.sh [BUILD_FOLDER]   (default: build)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
readonly side=256                    # pixels, the hicolor size it is installed as
readonly wide=$((side * 16 / 9 / 2 * 2))
readonly frame=4:500:5               # order 4, 0.5 s in, fifth frame
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
(cd "$here/../assets" && xvfb-run -a "$build/rozeva-capture" --frame "$frame" \
  --size "${wide}x${side}" --out "$scratch/frame.png")
convert "$scratch/frame.png" -gravity center -crop "${side}x${side}+0+0" +repage \
  -strip -define png:exclude-chunks=date,time "$here/rozeva.png"
echo "wrote $here/rozeva.png"
