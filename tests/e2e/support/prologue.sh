# The start the X end-to-end scripts share (sourced first thing): the demo
# runs in the assets folder with no sound device, the setup dialog's
# default mode names its caption, screenshots land in the build's
# e2e-shots, the X helpers are at hand, and no failure is counted yet.
cd "$ROZEVA_SOURCE_DIR/assets"; export SDL_AUDIODRIVER=dummy
export caption_pattern='^Ro Zeva : \(640x480x16\) fps=[0-9]+\.[0-9]{2}$'
export shots="$ROZEVA_BINARY_DIR/e2e-shots"
source "$ROZEVA_SOURCE_DIR/tests/e2e/support/x_session.sh"
mkdir -p "$shots"
failures=0
