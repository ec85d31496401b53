/*
 * Captures, through OpenGL feedback mode, the primitives that a drawing callback produces, and
 * turns them back into object coordinates. The caller needs a current context that supports the
 * fixed-function pipeline. CaptureFeedback parses the feedback tokens into polygons and counts
 * line segments; SignedAreaXY and EnclosedVolume then measure the captured polygons for winding
 * and closure checks.
 */
#include "support/gl_feedback.h"

namespace testsupport {
namespace {

// 2^23 floats, which is 32 MB at 4 bytes each.
constexpr GLsizei kFeedbackFloats = 1 << 23;

}  // namespace

Feedback CaptureFeedback(const std::function<void()>& draw, double scale) {
  // Allocated once: zeroing 32 MB per capture would dominate the tests.
  static std::vector<GLfloat> buffer(kFeedbackFloats);
  GLint viewport[4];
  // The viewport is read before anything changes, because it is needed to map window coordinates
  // back.
  glGetIntegerv(GL_VIEWPORT, viewport);
  glPushAttrib(GL_ENABLE_BIT | GL_TRANSFORM_BIT);
  glDisable(GL_CULL_FACE);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glScaled(scale, scale, 1.0);

  // GL_3D writes each vertex as three floats: window x, y and depth.
  glFeedbackBuffer(kFeedbackFloats, GL_3D, buffer.data());
  glRenderMode(GL_FEEDBACK);
  draw();
  // Leaving feedback mode returns the number of floats written, or a negative value if the buffer
  // overflowed.
  const GLint used = glRenderMode(GL_RENDER);

  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glPopAttrib();

  Feedback out;
  if (used < 0) {
    out.overflowed = true;
    return out;
  }
  auto vertexAt = [&](GLint i) {
    // Window coordinates become NDC and then object units: with viewport 0,0,640,480 and scale 2,
    // x = 480 gives 0.5, then 0.25.
    const double nx = (buffer[i] - viewport[0]) / viewport[2] * 2.0 - 1.0;
    const double ny = (buffer[i + 1] - viewport[1]) / viewport[3] * 2.0 - 1.0;
    // Depth 0..1 maps back to -1..1; z is not divided by scale, since the modelview leaves z
    // unscaled.
    return Vec3{nx / scale, ny / scale, buffer[i + 2] * 2.0 - 1.0};
  };
  for (GLint i = 0; i < used;) {
    const auto token = static_cast<GLint>(buffer[i++]);
    switch (token) {
      case GL_POLYGON_TOKEN: {
        // A polygon token is followed by its vertex count, then 3 floats per vertex.
        const auto n = static_cast<GLint>(buffer[i++]);
        std::vector<Vec3> polygon;
        for (GLint k = 0; k < n; ++k, i += 3) polygon.push_back(vertexAt(i));
        out.polygons.push_back(std::move(polygon));
        break;
      }
      case GL_LINE_TOKEN:
      case GL_LINE_RESET_TOKEN:
        ++out.lineSegments;
        // A line carries two vertices, so 6 floats are skipped.
        i += 6;
        break;
      case GL_POINT_TOKEN:
      case GL_BITMAP_TOKEN:
      case GL_DRAW_PIXEL_TOKEN:
      case GL_COPY_PIXEL_TOKEN:
        i += 3;
        break;
      case GL_PASS_THROUGH_TOKEN:
        i += 1;
        break;
      default:
        out.overflowed = true;  // unknown token: the rest cannot be read
        return out;
    }
  }
  return out;
}

double SignedAreaXY(const std::vector<Vec3>& polygon) {
  double area = 0.0;
  for (size_t i = 0, n = polygon.size(); i < n; ++i) {
    const Vec3& a = polygon[i];
    const Vec3& b = polygon[(i + 1) % n];
    // This is the shoelace formula: for the unit square (0,0),(1,0),(1,1),(0,1) the terms sum to
    // 2, giving an area of 1.
    area += a.x * b.y - b.x * a.y;
  }
  return area * 0.5;
}

double EnclosedVolume(const std::vector<std::vector<Vec3>>& polygons) {
  double volume = 0.0;
  for (const auto& p : polygons)
    for (size_t i = 1; i + 1 < p.size(); ++i) {
      const Vec3& a = p[0];
      const Vec3& b = p[i];
      const Vec3& c = p[i + 1];
      volume += a.x * (b.y * c.z - b.z * c.y) - a.y * (b.x * c.z - b.z * c.x) +
                a.z * (b.x * c.y - b.y * c.x);
    }
  return volume / 6.0;
}

}  // namespace testsupport
