// The content of the demo: one scene per music order, drawn afresh every
// frame. The music picks the scene; inside a scene, motion follows the
// millisecond clock (t) and the frame counter (n).

#include "gl/gl_calls.h"

#include <cmath>
#include <cstdint>

#include "demo/cube_demo.h"
#include "platform/window/message_queue.h"
#include "platform/window/services.h"

namespace {

// Rates, as multipliers of t (milliseconds) or n (frames).
constexpr double kLightRadPerMs = 0.005;  // also the swing of scenes 6, 14 and the default
constexpr double kSpinDegPerMs = 0.01;    // scenes 4, 10, 12, the default
constexpr double kCubeTumbleDegPerMs = 0.0033333333333333335;  // scene 4, 1/300
constexpr double kFlyByRadPerFrame = 0.002;                    // scene 0 camera depth
constexpr double kDriftPerFrame = 0.001;                       // scene 0 camera x
constexpr double kRollRadPerMs = 0.0029904306220095694;        // scene 0 up vector, 1/334.4
constexpr double kZoomRadPerFrame = 0.1;                       // scene 2 second view
constexpr double kBobRadPerFrame = 0.005;                      // formation view and scene 8 eye
constexpr double kTiltRadPerFrame = 0.01;  // formation up vector and scene 8 centre

constexpr double kLightRadius = 10.0;
constexpr float kLightDepth = 10.0f;  // behind the viewer, in eye space

constexpr int32_t kDriftPeriodFrames = 10000;
constexpr int32_t kRollPeriodMs = 10000;
constexpr int32_t kZoomPeriodFrames = 1000;
constexpr unsigned kTurntableTickShift = 2;  // four milliseconds per degree
constexpr uint32_t kDegreesPerTurn = 360;

// The formation: three layers of four cubes, 20 units on a side.
constexpr float kCubeScale = 10.0f;
constexpr float kFirstLayerZ = -20.0f;
constexpr float kLayerStep = 20.0f;
constexpr float kLayersEndZ = 25.0f;

constexpr GLubyte kHalf = 127;  // the translucent alpha of the demo

// Windows-1252 text, byte for byte as the font's glyph lists expect it.
constexpr const char* kScene0Line = "Big Brother gj\xF8r dype inntrykk";
constexpr const char* kScene2Line = "p1ks zo blir gal";
constexpr const char* kScene6Line = "Napster funk itj!";
constexpr const char* kScene10Lines[2] = {"Skulle v\xE6rt p\xE5 hytten",
                                          "Toalettet er bedre der..."};
constexpr const char* kScene12Lines[2] = {"Code: ", "aldrevink"};
constexpr const char* kScene14Lines[2] = {"music: ", "p1ks zo"};

// The orders that have scenes of their own; any other order gets the default.
enum Order : int {
  kTitleOrder = 0,
  kZoomOrder = 2,
  kTumbleOrder = 4,
  kNapsterOrder = 6,
  kTurntableOrder = 8,
  kCabinOrder = 10,
  kCodeCreditOrder = 12,
  kMusicCreditOrder = 14,
  kEndOrder = 15,
};

// Scenes of one convex cube with back faces culled: its front faces never
// cover one another, so without a depth test each pixel still gets the one
// face in front. The last order draws nothing at all.
bool NeedsDepthBuffer(int order) {
  return order != kTumbleOrder && order != kTurntableOrder && order != kEndOrder;
}

// Blending a fragment of alpha 1 over the frame yields the fragment itself.
// Lighting takes its alpha from the colour (the material tracks it) and the
// textures have none of their own, so an opaque current colour means opaque
// fragments.
void BlendOnlyWhenTranslucent() {
  GLfloat colour[4];
  glGetFloatv(GL_CURRENT_COLOR, colour);
  if (colour[3] < 1.0f) {
    glEnable(GL_BLEND);
  } else {
    glDisable(GL_BLEND);
  }
}

// Angles are worked out in double and handed to GL in single precision,
// unreduced.
void Rotate(double degrees, float x, float y, float z) {
  glRotatef(static_cast<float>(degrees), x, y, z);
}

// The camera that scenes 12, 14 and the default put on top of their first
// one; its up vector changes sign, turning the picture over.
void FormationView(int32_t n) {
  gluLookAt(0.0, 5.0 * (1.0 + std::sin(kBobRadPerFrame * n)), 15.0, 0.0, 0.0, 0.0,
            std::sin(kTiltRadPerFrame * n), 0.0, 0.0);
}

}  // namespace

void CubeDemo::Render() {
  const int order = music::GetOrder(module);
  const int32_t t = static_cast<int32_t>(platform::GetTickCount());
  // Wraps like the 32-bit counter it is instead of overflowing.
  frameCounter = static_cast<int32_t>(static_cast<uint32_t>(frameCounter) + 1u);
  const int32_t n = frameCounter;

  const bool lean = !plainDrawing_;
  const bool depth = !lean || NeedsDepthBuffer(order);
  glClear(GL_COLOR_BUFFER_BIT | (depth ? GL_DEPTH_BUFFER_BIT : 0));
  if (lean) {
    if (depth) {
      glEnable(GL_DEPTH_TEST);
    } else {
      glDisable(GL_DEPTH_TEST);
    }
  }
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();

  // Set under the identity, so the light circles the line of sight in eye
  // space whatever camera the scene then takes.
  const double a = kLightRadPerMs * t;
  const double s = std::sin(a);
  const GLfloat light[4] = {static_cast<float>(kLightRadius * std::cos(a)),
                            static_cast<float>(kLightRadius * s), kLightDepth, 1.0f};
  glLightfv(GL_LIGHT0, GL_POSITION, light);

  // Every draw goes through these two, so that a lean frame blends only
  // what is translucent.
  const auto drawCube = [this, lean](int32_t frame) {
    if (lean) BlendOnlyWhenTranslucent();
    DrawCube(frame);
  };
  const auto drawText = [this, lean](const char* line) {
    if (lean) BlendOnlyWhenTranslucent();
    DrawText(line);
  };

  const auto cubeHere = [n, &drawCube] {
    glPushMatrix();
    glScalef(kCubeScale, kCubeScale, kCubeScale);
    drawCube(n);
    glPopMatrix();
  };
  const auto formation = [n, &drawCube, &cubeHere] {
    for (float z = kFirstLayerZ; z < kLayersEndZ; z += kLayerStep) {
      glPushMatrix();
      glTranslatef(0.0f, -20.0f, z);
      cubeHere();
      // Translated after the scale: this cube stands 400 units up, at y = 380.
      glPushMatrix();
      glScalef(kCubeScale, kCubeScale, kCubeScale);
      glTranslatef(0.0f, 40.0f, 0.0f);
      drawCube(n);
      glPopMatrix();
      glTranslatef(0.0f, -20.0f, 0.0f);
      glTranslatef(20.0f, 0.0f, 0.0f);
      cubeHere();
      glTranslatef(-40.0f, 0.0f, 0.0f);
      cubeHere();
      glPopMatrix();
    }
  };
  // Two lines, one above and one below the origin; the matrix is left one
  // unit down.
  const auto twoLines = [&drawText](const char* const lines[2]) {
    glTranslatef(0.0f, 1.0f, 0.0f);
    drawText(lines[0]);
    glTranslatef(0.0f, -2.0f, 0.0f);
    drawText(lines[1]);
  };

  // A credit: two lines turning about the line of sight, and the formation
  // standing where the lines left the matrix, in their colour.
  const auto credits = [&](double degrees, GLubyte red, GLubyte green, GLubyte blue,
                           const char* const lines[2]) {
    gluLookAt(0.0, 0.0, 3.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0);
    Rotate(degrees, 0.0f, 0.0f, 1.0f);
    glColor4ub(red, green, blue, kHalf);
    twoLines(lines);
    FormationView(n);
    formation();
  };

  switch (order) {
    case kTitleOrder:
      // The up vector is zero whenever t mod 10000 is 0; it is passed on
      // as it is, and GLU then yields a flat matrix for that one frame.
      gluLookAt((n % kDriftPeriodFrames) * kDriftPerFrame, 0.0,
                20.0 + 30.0 * std::sin(kFlyByRadPerFrame * n), 0.0, 0.0, 0.0, 0.0,
                std::sin((t % kRollPeriodMs) * kRollRadPerMs), 0.0);
      glColor4ub(255, 255, 255, kHalf);
      glScalef(10.0f, 10.0f, 10.0f);
      drawText(kScene0Line);
      break;
    case kZoomOrder:
      gluLookAt(0.0, 0.0, 5.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0);
      glColor4ub(128, 255, 255, 192);
      glTranslatef(0.0f, 0.0f, 2.0f);
      drawText(kScene2Line);
      glTranslatef(0.0f, 0.0f, -2.0f);
      gluLookAt(0.0, 0.0, 10.0 + std::sin(kZoomRadPerFrame * (n % kZoomPeriodFrames)), 0.0, 0.0,
                0.0, 0.0, 1.0, 0.0);
      glColor4ub(255, 255, 255, kHalf);
      glScalef(5.0f, 5.0f, 5.0f);
      drawCube(0);
      break;
    case kTumbleOrder:
      gluLookAt(0.0, 0.0, 20.0, 0.0, 0.0, 0.0, 1.0, 1.0, 0.0);
      Rotate(kSpinDegPerMs * t, 0.0f, 1.0f, 1.0f);
      Rotate(t * kCubeTumbleDegPerMs, 1.0f, 1.0f, 0.0f);
      glScalef(10.0f, 10.0f, 10.0f);
      glColor4ub(255, 255, 255, 255);
      drawCube(0);
      break;
    case kNapsterOrder:
      gluLookAt(0.0, 5.0 * (1.0 + s), 5.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0);
      glColor4ub(255, 0, 0, 255);
      glScalef(2.0f, 2.0f, 2.0f);
      drawText(kScene6Line);
      break;
    case kTurntableOrder: {
      gluLookAt(5.0 * (1.0 + std::sin(kBobRadPerFrame * n)), 15.0, 5.0, 0.0, 0.0,
                std::sin(kTiltRadPerFrame * n), 0.0, 0.0, 1.0);
      // Whole degrees from a second, unsigned reading of the clock.
      const uint32_t turn = (platform::GetTickCount() >> kTurntableTickShift) % kDegreesPerTurn;
      glRotatef(static_cast<float>(turn), 0.0f, 0.0f, 1.0f);
      glScalef(10.0f, 10.0f, 10.0f);
      drawCube(0);  // in whatever colour the last colour-setting scene left
      break;
    }
    case kCabinOrder:
      gluLookAt(0.0, 0.0, 5.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0);
      Rotate(kSpinDegPerMs * t, 0.0f, 0.0f, 1.0f);
      glColor4ub(0, 255, 255, kHalf);
      twoLines(kScene10Lines);
      break;
    case kCodeCreditOrder:
      credits(kSpinDegPerMs * t, 255, 255, 0, kScene12Lines);
      break;
    case kMusicCreditOrder:
      credits(a, 0, 255, 0, kScene14Lines);  // half the turn rate of the code credit
      break;
    case kEndOrder:
      // Every frame that sees the last order asks once more; the main loop
      // ends at the first.
      platform::PostMessage(windowHandle, platform::MessageId::Quit, 0, 0);
      break;
    default:
      gluLookAt(0.0, 5.0 * (1.0 + s), 5.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0);
      FormationView(n);
      Rotate(kSpinDegPerMs * t, 0.0f, 0.5f, 1.0f);
      formation();  // in whatever colour the last colour-setting scene left
      break;
  }
  glFlush();
}
