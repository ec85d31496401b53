#include "platform/glyphs/glyph_mesh.h"

#include <array>
#include <cmath>
#include <deque>

namespace platform {
namespace {

// Neighbouring wall edges meeting at less than this angle share a normal at
// their common vertex, so a corner of the design stays a crisp edge while
// the walls of flattened curves shade round.
constexpr double kCreaseAngleDegrees = 25.0;
constexpr double kPi = 3.14159265358979323846;

struct Point {
  double x;
  double y;
};

// Everything the tessellator callbacks need while one glyph is cut.
struct TessState {
  std::deque<std::array<GLdouble, 3>> added;  // points made where contours cross
  std::vector<Point> triangles;     // three points per triangle
  bool failed = false;
};

void TessBegin(GLenum, void*) {}
void TessEdgeFlag(GLboolean, void*) {}  // its presence makes GLU emit plain triangles

void TessVertex(void* vertex, void* state) {
  const GLdouble* xyz = static_cast<const GLdouble*>(vertex);
  static_cast<TessState*>(state)->triangles.push_back({xyz[0], xyz[1]});
}

void TessCombine(GLdouble coords[3], void*[4], GLfloat[4], void** out, void* state) {
  auto& added = static_cast<TessState*>(state)->added;
  added.push_back({coords[0], coords[1], coords[2]});
  *out = added.back().data();
}

void TessError(GLenum, void* state) { static_cast<TessState*>(state)->failed = true; }

using GluCallback = void (*)();

double SignedArea(const std::vector<Contour>& contours) {
  double area = 0.0;
  for (const Contour& c : contours)
    for (size_t i = 0, n = c.size(); i < n; ++i) {
      const ContourPoint& a = c[i];
      const ContourPoint& b = c[(i + 1) % n];
      area += a.x * b.y - b.x * a.y;
    }
  return area * 0.5;
}

void EmitWalls(const Contour& c, bool filledOnRight, float extrusion, GlyphCalls* out) {
  const size_t n = c.size();
  std::vector<Point> edgeNormal(n);
  for (size_t i = 0; i < n; ++i) {
    const ContourPoint& a = c[i];
    const ContourPoint& b = c[(i + 1) % n];
    double dx = b.x - a.x, dy = b.y - a.y;
    const double len = std::hypot(dx, dy);
    dx /= len;
    dy /= len;
    edgeNormal[i] = filledOnRight ? Point{-dy, dx} : Point{dy, -dx};
  }
  // Vertex i joins edge i-1 and edge i; a smooth joint gets the mean normal.
  const double creaseCos = std::cos(kCreaseAngleDegrees * kPi / 180.0);
  std::vector<Point> joint(n);
  std::vector<bool> smooth(n);
  for (size_t i = 0; i < n; ++i) {
    const Point& p = edgeNormal[(i + n - 1) % n];
    const Point& q = edgeNormal[i];
    const double dot = p.x * q.x + p.y * q.y;
    smooth[i] = c[i].onCurve ? dot > -0.5 : dot > creaseCos;
    const double sx = p.x + q.x, sy = p.y + q.y, len = std::hypot(sx, sy);
    joint[i] = len > 1e-12 ? Point{sx / len, sy / len} : q;
  }

  const GLfloat back = -extrusion;
  auto put = [out](const Point& n, GLfloat x, GLfloat y, GLfloat z) {
    out->Normal(static_cast<GLfloat>(n.x), static_cast<GLfloat>(n.y), 0.0f);
    out->Vertex(x, y, z);
  };
  for (size_t i = 0; i < n; ++i) {
    const size_t j = (i + 1) % n;
    const Point na = smooth[i] ? joint[i] : edgeNormal[i];
    const Point nb = smooth[j] ? joint[j] : edgeNormal[i];
    const GLfloat ax = static_cast<GLfloat>(c[i].x), ay = static_cast<GLfloat>(c[i].y);
    const GLfloat bx = static_cast<GLfloat>(c[j].x), by = static_cast<GLfloat>(c[j].y);
    // Counter-clockwise seen from outside: with the outward normal on the
    // left of the edge that is a(front), b(front), b(back), a(back).
    if (filledOnRight) {
      put(na, ax, ay, 0.0f); put(nb, bx, by, 0.0f); put(nb, bx, by, back);
      put(na, ax, ay, 0.0f); put(nb, bx, by, back); put(na, ax, ay, back);
    } else {
      put(na, ax, ay, 0.0f); put(na, ax, ay, back); put(nb, bx, by, back);
      put(na, ax, ay, 0.0f); put(nb, bx, by, back); put(nb, bx, by, 0.0f);
    }
  }
}

}  // namespace

void Replay(const GlyphCalls& glyph) {
  if (!glyph.drawn) return;
  glBegin(glyph.mode);
  for (const GlyphCalls::Call& call : glyph.calls) {
    if (call.normal) {
      glNormal3f(call.x, call.y, call.z);
    } else {
      glVertex3f(call.x, call.y, call.z);
    }
  }
  glEnd();
}

GlyphMesher::GlyphMesher() : tess_(gluNewTess()) {
  if (tess_ == nullptr) return;
  gluTessCallback(tess_, GLU_TESS_BEGIN_DATA, reinterpret_cast<GluCallback>(TessBegin));
  gluTessCallback(tess_, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<GluCallback>(TessEdgeFlag));
  gluTessCallback(tess_, GLU_TESS_VERTEX_DATA, reinterpret_cast<GluCallback>(TessVertex));
  gluTessCallback(tess_, GLU_TESS_COMBINE_DATA, reinterpret_cast<GluCallback>(TessCombine));
  gluTessCallback(tess_, GLU_TESS_ERROR_DATA, reinterpret_cast<GluCallback>(TessError));
  gluTessNormal(tess_, 0.0, 0.0, 1.0);
}

GlyphMesher::~GlyphMesher() {
  if (tess_ != nullptr) gluDeleteTess(tess_);
}

bool GlyphMesher::EmitSolid(const std::vector<Contour>& contours, bool evenOdd, float extrusion,
                            GlyphCalls* out) {
  if (contours.empty()) return true;
  if (tess_ == nullptr) return false;

  TessState state;
  std::vector<Vertex> storage;
  size_t total = 0;
  for (const Contour& c : contours) total += c.size();
  storage.reserve(total);  // the tessellator keeps pointers into it
  gluTessProperty(tess_, GLU_TESS_WINDING_RULE,
                  evenOdd ? GLU_TESS_WINDING_ODD : GLU_TESS_WINDING_NONZERO);
  gluTessBeginPolygon(tess_, &state);
  for (const Contour& c : contours) {
    gluTessBeginContour(tess_);
    for (const ContourPoint& p : c) {
      storage.push_back({{p.x, p.y, 0.0}});
      gluTessVertex(tess_, storage.back().xyz, storage.back().xyz);
    }
    gluTessEndContour(tess_);
  }
  gluTessEndPolygon(tess_);

  std::vector<Point>& tri = state.triangles;
  const bool faces = !state.failed && tri.size() % 3 == 0;
  if (!faces) tri.clear();
  // Whatever order GLU hands them out in, front triangles must wind
  // counter-clockwise seen from +z.
  for (size_t i = 0; i < tri.size(); i += 3) {
    const double cross = (tri[i + 1].x - tri[i].x) * (tri[i + 2].y - tri[i].y) -
                         (tri[i + 1].y - tri[i].y) * (tri[i + 2].x - tri[i].x);
    if (cross < 0.0) std::swap(tri[i + 1], tri[i + 2]);
  }
  // The whole glyph is one primitive: cheapest to replay, and Mesa's
  // feedback mode (which the tests read) sees only a list's first one.
  out->Begin(GL_TRIANGLES);
  out->Normal(0.0f, 0.0f, 1.0f);
  for (const Point& p : tri) out->Vertex(static_cast<GLfloat>(p.x), static_cast<GLfloat>(p.y), 0.0f);
  if (extrusion != 0.0f) {
    const GLfloat back = -extrusion;
    out->Normal(0.0f, 0.0f, -1.0f);
    for (size_t i = 0; i < tri.size(); i += 3)
      for (size_t k : {i, i + 2, i + 1})
        out->Vertex(static_cast<GLfloat>(tri[k].x), static_cast<GLfloat>(tri[k].y), back);
    // TrueType outlines keep the ink on the right of each contour,
    // PostScript ones on the left; the glyph's total signed area tells which.
    const bool filledOnRight = SignedArea(contours) < 0.0;
    for (const Contour& c : contours) EmitWalls(c, filledOnRight, extrusion, out);
  }
  return faces;
}

void GlyphMesher::EmitLines(const std::vector<Contour>& contours, float extrusion, GlyphCalls* out) {
  // Separate segments in one primitive: Mesa merges line loops compiled into
  // one display list wrongly, and its feedback mode sees only the first.
  out->Begin(GL_LINES);
  for (GLfloat z : {0.0f, -extrusion}) {
    for (const Contour& c : contours)
      for (size_t i = 0, n = c.size(); i < n; ++i) {
        const ContourPoint& a = c[i];
        const ContourPoint& b = c[(i + 1) % n];
        out->Vertex(static_cast<GLfloat>(a.x), static_cast<GLfloat>(a.y), z);
        out->Vertex(static_cast<GLfloat>(b.x), static_cast<GLfloat>(b.y), z);
      }
    if (extrusion == 0.0f) break;
  }
}

}  // namespace platform
