// The modelview and projection stacks. The modelview is applied on the CPU
// as vertices arrive (so changing it never breaks a batch); the projection
// is a uniform, so changing it draws the batch first.

#include <cstring>

#include "gl/layer_context.h"

namespace gl11 {
namespace {

// Replaces the current matrix; a projection that changes draws the batch
// made under the old one first.
template <typename Change>
void ChangeMatrix(Context& c, Change change) {
  // The projection is changed on a copy and compared byte by byte, so a change that leaves it
  // equal draws nothing. For example, LoadIdentity on an identity projection does not flush.
  if (c.a.matrixMode == GL_PROJECTION) {
    Matrix next = c.projection[c.projectionTop];
    change(&next);
    if (std::memcmp(&next, &c.projection[c.projectionTop], sizeof next) == 0) return;
    // The batch built under the old projection is drawn before the new one replaces it.
    FlushBatch(c);
    c.projection[c.projectionTop] = next;
  } else {
    // The modelview changes in place without a flush, because batched vertices were already
    // transformed. Marking the normal matrix stale makes the next object-space draw recompute it.
    change(&c.modelview[c.modelviewTop]);
    c.normalMatrixStale = true;
  }
}

}  // namespace

Matrix& TopModelview(Context& c) { return c.modelview[c.modelviewTop]; }

// The reference points into a stack array and follows whichever entry is on top at the moment of
// the call.
Matrix& CurrentMatrix(Context& c) {
  return c.a.matrixMode == GL_PROJECTION ? c.projection[c.projectionTop] : c.modelview[c.modelviewTop];
}

void MatrixMode(GLenum mode) {
  Context& c = Current();
  if (!EnterCall(c, {kOpMatrixMode, mode, 0, {}})) return;
  // Texture matrices are not kept: GL_TEXTURE is refused like an unknown mode.
  if (mode != GL_MODELVIEW && mode != GL_PROJECTION) return SetError(c, GL_INVALID_ENUM);
  c.a.matrixMode = mode;
}

void LoadIdentity() {
  Context& c = Current();
  if (!EnterCall(c, {kOpLoadIdentity, 0, 0, {}})) return;
  ChangeMatrix(c, [](Matrix* m) { *m = IdentityMatrix(); });
}

void PushMatrix() {
  Context& c = Current();
  if (!EnterCall(c, {kOpPushMatrix, 0, 0, {}})) return;
  if (c.a.matrixMode == GL_PROJECTION) {
    // Top is an index, so pushing fails once top + 1 reaches the depth. For example, with depth 2
    // and top 1, 2 >= 2 gives GL_STACK_OVERFLOW. A push copies the top into the next slot.
    if (c.projectionTop + 1 >= kProjectionStackDepth) return SetError(c, GL_STACK_OVERFLOW);
    c.projection[c.projectionTop + 1] = c.projection[c.projectionTop];
    ++c.projectionTop;
  } else {
    if (c.modelviewTop + 1 >= kModelviewStackDepth) return SetError(c, GL_STACK_OVERFLOW);
    c.modelview[c.modelviewTop + 1] = c.modelview[c.modelviewTop];
    ++c.modelviewTop;
  }
}

void PopMatrix() {
  Context& c = Current();
  if (!EnterCall(c, {kOpPopMatrix, 0, 0, {}})) return;
  if (c.a.matrixMode == GL_PROJECTION) {
    if (c.projectionTop == 0) return SetError(c, GL_STACK_UNDERFLOW);
    // Popping back to an equal projection draws nothing. A different one flushes first, because
    // the batch was built under the upper entry.
    if (std::memcmp(&c.projection[c.projectionTop], &c.projection[c.projectionTop - 1], sizeof(Matrix)) != 0)
      FlushBatch(c);
    --c.projectionTop;
  } else {
    if (c.modelviewTop == 0) return SetError(c, GL_STACK_UNDERFLOW);
    // A modelview pop never flushes; it only marks the normal matrix stale.
    --c.modelviewTop;
    c.normalMatrixStale = true;
  }
}

// Replays a recorded kOpMultMatrix. It checks only for an open glBegin and records nothing itself.
void MultMatrixForList(const float m[16]) {
  Context& c = Current();
  if (RefusedInsideBegin(c)) return;
  Matrix factor;
  std::memcpy(factor.m, m, sizeof factor.m);
  ChangeMatrix(c, [&](Matrix* current) { *current = Multiply(*current, factor); });
}

void Translatef(GLfloat x, GLfloat y, GLfloat z) {
  Context& c = Current();
  if (!EnterCall(c, {kOpTranslate, 0, 0, {x, y, z, 0.0f}})) return;
  ChangeMatrix(c, [=](Matrix* m) { Translate(m, x, y, z); });
}

// The doubles are narrowed to float before recording and applying.
void Translated(GLdouble x, GLdouble y, GLdouble z) {
  Translatef(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
}

void Scalef(GLfloat x, GLfloat y, GLfloat z) {
  Context& c = Current();
  if (!EnterCall(c, {kOpScale, 0, 0, {x, y, z, 0.0f}})) return;
  ChangeMatrix(c, [=](Matrix* m) { Scale(m, x, y, z); });
}

void Rotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z) {
  Context& c = Current();
  if (!EnterCall(c, {kOpRotate, 0, 0, {angle, x, y, z}})) return;
  ChangeMatrix(c, [=](Matrix* m) { Rotate(m, angle, x, y, z); });
}

void LookAt(GLdouble eyeX, GLdouble eyeY, GLdouble eyeZ, GLdouble centerX, GLdouble centerY,
            GLdouble centerZ, GLdouble upX, GLdouble upY, GLdouble upZ) {
  Context& c = Current();
  // While a list is compiling, the whole look-at is recorded as one matrix in the list's pool.
  // When Recorded returns true, the call ends after recording.
  if (c.compilingList != 0) {
    // GLU issues glMultMatrixf and glTranslated; a list keeps their product.
    Matrix m = IdentityMatrix();
    MultiplyLookAt(&m, eyeX, eyeY, eyeZ, centerX, centerY, centerZ, upX, upY, upZ);
    if (Recorded(c, {kOpMultMatrix, 0, 0, {}}, m.m)) return;
  }
  if (RefusedInsideBegin(c)) return;
  ChangeMatrix(c, [&](Matrix* m) {
    MultiplyLookAt(m, eyeX, eyeY, eyeZ, centerX, centerY, centerZ, upX, upY, upZ);
  });
}

// Recorded the same way as LookAt, as a single kOpMultMatrix holding the perspective product.
void Perspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar) {
  Context& c = Current();
  if (c.compilingList != 0) {
    Matrix m = IdentityMatrix();
    MultiplyPerspective(&m, fovy, aspect, zNear, zFar);
    if (Recorded(c, {kOpMultMatrix, 0, 0, {}}, m.m)) return;
  }
  if (RefusedInsideBegin(c)) return;
  ChangeMatrix(c, [&](Matrix* m) { MultiplyPerspective(m, fovy, aspect, zNear, zFar); });
}

}  // namespace gl11
