// Immediate mode: the current colour, normal and texture coordinate, and
// vertices carried to eye space as they arrive, assembled into plain
// triangles, lines or points at glEnd and appended to the batch, so that
// whole frames of primitives go out in a few draws.

#include <cstring>

#include "gl/layer_context.h"

namespace gl11 {
namespace {

// A batch this long is drawn at the next glEnd, to bound the buffer.
constexpr std::size_t kBatchVertexLimit = std::size_t{1} << 16;
constexpr float kUnitByte = 1.0f / 255.0f;

PrimitiveClass ClassOf(GLenum mode) {
  switch (mode) {
    case GL_POINTS: return PrimitiveClass::Points;
    case GL_LINES: case GL_LINE_STRIP: case GL_LINE_LOOP: return PrimitiveClass::Lines;
    default: return PrimitiveClass::Triangles;
  }
}

void Emit(Context& c, float x, float y, float z) {
  if (Recorded(c, {kOpVertex, 0, 0, {x, y, z, 1.0f}})) return;
  // Outside glBegin/glEnd a vertex means nothing; OpenGL draws nothing either.
  if (!c.insideBegin) return;
  const float* m = c.modelview[c.modelviewTop].m;
  if (c.normalMatrixStale) {
    NormalMatrix(c.modelview[c.modelviewTop], c.normalMatrix);
    c.normalMatrixStale = false;
  }
  const float* n = c.normalMatrix;
  const float* cn = c.a.normal;
  BatchVertex v;
  v.position[0] = m[0] * x + m[4] * y + m[8] * z + m[12];
  v.position[1] = m[1] * x + m[5] * y + m[9] * z + m[13];
  v.position[2] = m[2] * x + m[6] * y + m[10] * z + m[14];
  v.normal[0] = n[0] * cn[0] + n[3] * cn[1] + n[6] * cn[2];
  v.normal[1] = n[1] * cn[0] + n[4] * cn[1] + n[7] * cn[2];
  v.normal[2] = n[2] * cn[0] + n[5] * cn[1] + n[8] * cn[2];
  std::memcpy(v.color, c.a.color, sizeof v.color);
  std::memcpy(v.texCoord, c.a.texCoord, sizeof v.texCoord);
  c.primitive.push_back(v);
  ++c.counts.vertices;
}

void SetColor(Context& c, float r, float g, float b, float alpha) {
  if (Recorded(c, {kOpColor, 0, 0, {r, g, b, alpha}})) return;
  const float color[4] = {r, g, b, alpha};
  std::memcpy(c.a.color, color, sizeof color);
  // The shaders read the colour per vertex; tracking keeps glGet and a
  // later glDisable right.
  TrackColorMaterial(c);
}

// Whether a vertex of the primitive lies outside the clip volume: then
// Mesa's software rasterizer sends the draw through its clipping stage,
// which splits quads along the other diagonal.
bool NeedsClipping(const Context& c, const std::vector<BatchVertex>& p) {
  const float* m = c.projection[c.projectionTop].m;
  for (const BatchVertex& v : p) {
    const float x = v.position[0], y = v.position[1], z = v.position[2];
    const float cx = m[0] * x + m[4] * y + m[8] * z + m[12];
    const float cy = m[1] * x + m[5] * y + m[9] * z + m[13];
    const float cz = m[2] * x + m[6] * y + m[10] * z + m[14];
    const float cw = m[3] * x + m[7] * y + m[11] * z + m[15];
    if (cx < -cw || cx > cw || cy < -cw || cy > cw || cz < -cw || cz > cw) return true;
  }
  return false;
}

// Appends the finished primitive to the batch as its ES class draws it.
void Assemble(Context& c) {
  const std::vector<BatchVertex>& p = c.primitive;
  const std::size_t n = p.size();
  const PrimitiveClass k = ClassOf(c.primitiveMode);
  if (k != c.batchClass) {
    FlushBatch(c);
    c.batchClass = k;
  }
  std::vector<BatchVertex>& b = c.batch;
  const auto tri = [&](std::size_t i, std::size_t j, std::size_t l) {
    b.push_back(p[i]);
    b.push_back(p[j]);
    b.push_back(p[l]);
  };
  const auto line = [&](std::size_t i, std::size_t j) {
    b.push_back(p[i]);
    b.push_back(p[j]);
  };
  switch (c.primitiveMode) {
    case GL_POINTS:
      b.insert(b.end(), p.begin(), p.end());
      break;
    case GL_LINES:
      for (std::size_t i = 0; i + 1 < n; i += 2) line(i, i + 1);
      break;
    case GL_LINE_STRIP:
    case GL_LINE_LOOP:
      for (std::size_t i = 0; i + 1 < n; ++i) line(i, i + 1);
      if (c.primitiveMode == GL_LINE_LOOP && n > 2) line(n - 1, 0);
      break;
    case GL_TRIANGLES:
      for (std::size_t i = 0; i + 2 < n; i += 3) tri(i, i + 1, i + 2);
      break;
    case GL_TRIANGLE_STRIP:
      // Every other triangle is turned round, so all keep the strip's winding.
      for (std::size_t i = 0; i + 2 < n; ++i) {
        if (i % 2 == 0) {
          tri(i, i + 1, i + 2);
        } else {
          tri(i + 1, i, i + 2);
        }
      }
      break;
    case GL_TRIANGLE_FAN:
    case GL_POLYGON:
      for (std::size_t i = 1; i + 1 < n; ++i) tri(0, i, i + 1);
      break;
    case GL_QUADS:
      // Split along the diagonal Mesa's fixed function takes: the colours
      // of a Gouraud-shaded quad depend on it. Its rasterizer draws whole
      // quads from the first to the third corner; its clipping stage,
      // which a draw reaching outside the clip volume goes through, splits
      // them from the second to the fourth. (Mesa decides per draw, which
      // for the programs is one glBegin/glEnd between texture changes.)
      if (NeedsClipping(c, p)) {
        for (std::size_t i = 0; i + 3 < n; i += 4) {
          tri(i, i + 1, i + 3);
          tri(i + 1, i + 2, i + 3);
        }
      } else {
        for (std::size_t i = 0; i + 3 < n; i += 4) {
          tri(i, i + 1, i + 2);
          tri(i, i + 2, i + 3);
        }
      }
      break;
    case GL_QUAD_STRIP:
      for (std::size_t i = 0; i + 3 < n; i += 2) {
        tri(i, i + 1, i + 2);
        tri(i + 1, i + 3, i + 2);
      }
      break;
  }
  if (b.size() >= kBatchVertexLimit) FlushBatch(c);
}

}  // namespace

void Begin(GLenum mode) {
  Context& c = Current();
  if (Recorded(c, {kOpBegin, mode, 0, {}})) return;
  if (c.insideBegin) return SetError(c, GL_INVALID_OPERATION);
  if (mode > GL_POLYGON) return SetError(c, GL_INVALID_ENUM);
  c.insideBegin = true;
  c.primitiveMode = mode;
  c.primitive.clear();
}

void End() {
  Context& c = Current();
  if (Recorded(c, {kOpEnd, 0, 0, {}})) return;
  if (!c.insideBegin) return SetError(c, GL_INVALID_OPERATION);
  c.insideBegin = false;
  Assemble(c);
}

void Vertex2f(GLfloat x, GLfloat y) { Emit(Current(), x, y, 0.0f); }
void Vertex3f(GLfloat x, GLfloat y, GLfloat z) { Emit(Current(), x, y, z); }
void Vertex3fv(const GLfloat* v) { Emit(Current(), v[0], v[1], v[2]); }

void Normal3f(GLfloat x, GLfloat y, GLfloat z) {
  Context& c = Current();
  if (Recorded(c, {kOpNormal, 0, 0, {x, y, z, 0.0f}})) return;
  c.a.normal[0] = x;
  c.a.normal[1] = y;
  c.a.normal[2] = z;
}

void Normal3fv(const GLfloat* v) { Normal3f(v[0], v[1], v[2]); }

void TexCoord2f(GLfloat s, GLfloat t) {
  Context& c = Current();
  if (Recorded(c, {kOpTexCoord, 0, 0, {s, t, 0.0f, 1.0f}})) return;
  c.a.texCoord[0] = s;
  c.a.texCoord[1] = t;
}

void Color3ub(GLubyte r, GLubyte g, GLubyte b) {
  SetColor(Current(), r * kUnitByte, g * kUnitByte, b * kUnitByte, 1.0f);
}

void Color4ub(GLubyte r, GLubyte g, GLubyte b, GLubyte a) {
  SetColor(Current(), r * kUnitByte, g * kUnitByte, b * kUnitByte, a * kUnitByte);
}

// The list player's way in: a colour as the recorded floats.
void ReplayColor(float r, float g, float b, float a) { SetColor(Current(), r, g, b, a); }

}  // namespace gl11
