/*
 * Each override takes a snapshot of the current modelview matrix and colour, before the base
 * CubeDemo draws, then forwards the call.
 */
#include "support/recording_demo.h"

#include <GL/gl.h>

namespace testing_support {
namespace {

RecordedDraw Snapshot() {
  RecordedDraw draw;
  glGetDoublev(GL_MODELVIEW_MATRIX, draw.modelview.data());
  glGetFloatv(GL_CURRENT_COLOR, draw.colour.data());
  return draw;
}

}  // namespace

void RecordingDemo::DrawCube(int32_t frame) {
  // The snapshot is taken before the base draw, so it records the state that draw starts from.
  RecordedDraw draw = Snapshot();
  draw.frame = frame;
  draws.push_back(draw);
  CubeDemo::DrawCube(frame);
}

void RecordingDemo::DrawText(const char* text) {
  RecordedDraw draw = Snapshot();
  draw.isText = true;
  draw.text = text;
  draws.push_back(draw);
  CubeDemo::DrawText(text);
}

}  // namespace testing_support
