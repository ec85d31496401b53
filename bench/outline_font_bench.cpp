// Building the demo's 255 outline glyphs against FTGL's extruded font on
// the same face file, and drawing the demo's nine text lines per frame.
// Prints figures; asserts nothing.

#define GL_GLEXT_PROTOTYPES
#include <FTGL/ftgl.h>
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "demo/outline_font.h"
#include "platform/glyphs/font_lookup.h"
#include "platform/glyphs/windows_1252.h"
#include "platform/window/desktop/offscreen_gl.h"

namespace {

constexpr int kGlyphCount = 255;
constexpr float kExtrusion = 0.1f;
constexpr unsigned kFtglEmPixels = 64;  // FTGL works in pixels; 1 em = 64
constexpr int kRuns = 9;
constexpr int kFrames = 200;
constexpr int kFeedbackFloats = 1 << 24;

const char* const kDemoLines[] = {
    "Big Brother gj\xF8r dype inntrykk", "p1ks zo blir gal", "Napster funk itj!",
    "Skulle v\xE6rt p\xE5 hytten", "Toalettet er bedre der...", "Code: ", "aldrevink",
    "music: ", "p1ks zo"};

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// CPU time of this thread: building display lists runs on the calling
// thread, and this clock does not count the time other programs on a busy
// machine take from it.
double ThreadMilliseconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Triangles a drawing call sends to the rasteriser, counted by the GL
// itself (feedback mode cannot read back Mesa's display lists reliably).
long CountTriangles(void (*draw)(void*), void* context) {
  static GLuint query = 0;
  if (query == 0) glGenQueries(1, &query);
  glDisable(GL_CULL_FACE);
  glBeginQuery(GL_PRIMITIVES_GENERATED, query);
  glPushMatrix();
  draw(context);
  glPopMatrix();
  glEndQuery(GL_PRIMITIVES_GENERATED);
  GLuint count = 0;
  glGetQueryObjectuiv(query, GL_QUERY_RESULT, &count);
  return static_cast<long>(count);
}

// Triangles of immediate-mode drawing, read back with feedback mode; those
// of the side walls (not flat in z) are added to *walls.
long FeedbackTriangles(void (*draw)(void*), void* context, double scale, long* walls) {
  static std::vector<GLfloat> buffer(kFeedbackFloats);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glScaled(scale, scale, scale);  // FTGL's depth is in pixels too
  glDisable(GL_CULL_FACE);
  glFeedbackBuffer(kFeedbackFloats, GL_3D, buffer.data());
  glRenderMode(GL_FEEDBACK);
  draw(context);
  const GLint used = glRenderMode(GL_RENDER);
  long triangles = 0;
  for (GLint i = 0; i < used;) {
    const auto token = static_cast<GLint>(buffer[i++]);
    if (token == GL_POLYGON_TOKEN) {
      const auto n = static_cast<GLint>(buffer[i++]);
      triangles += n - 2;
      bool flat = true;
      for (GLint k = 1; k < n; ++k) flat = flat && buffer[i + 3 * k + 2] == buffer[i + 2];
      if (!flat) *walls += n - 2;
      i += 3 * n;
    } else if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
      i += 6;
    } else if (token == GL_PASS_THROUGH_TOKEN) {
      i += 1;
    } else {
      i += 3;
    }
  }
  glLoadIdentity();
  return used < 0 ? -1 : triangles;
}

std::wstring AllCodes() {
  std::wstring text;
  for (int code = 1; code < kGlyphCount; ++code)
    text.push_back(static_cast<wchar_t>(platform::Windows1252ToUnicode(static_cast<std::uint8_t>(code))));
  return text;
}

// FTGL cuts every curve into the same number of steps; recover that number
// from its wall count, then the largest chord error it leaves on this face.
struct CurveCensus {
  long lines = 0;
  long conics = 0;
  long cubics = 0;
  double largestConicBend = 0.0;  // |P0 - 2 P1 + P2| in em
  double largestCubicBend = 0.0;
};

CurveCensus TakeCensus(const std::string& file) {
  CurveCensus census;
  FT_Library library;
  FT_Face face;
  FT_Init_FreeType(&library);
  FT_New_Face(library, file.c_str(), 0, &face);
  const double em = face->units_per_EM;
  struct State {
    CurveCensus* c;
    double em;
    FT_Vector last;
  } state{&census, em, {}};
  FT_Outline_Funcs funcs{};
  funcs.move_to = [](const FT_Vector* to, void* u) {
    static_cast<State*>(u)->last = *to;
    return 0;
  };
  funcs.line_to = [](const FT_Vector* to, void* u) {
    auto* s = static_cast<State*>(u);
    ++s->c->lines;
    s->last = *to;
    return 0;
  };
  funcs.conic_to = [](const FT_Vector* c, const FT_Vector* to, void* u) {
    auto* s = static_cast<State*>(u);
    ++s->c->conics;
    const double bend = std::hypot(s->last.x - 2.0 * c->x + to->x, s->last.y - 2.0 * c->y + to->y) / s->em;
    s->c->largestConicBend = std::max(s->c->largestConicBend, bend);
    s->last = *to;
    return 0;
  };
  funcs.cubic_to = [](const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* u) {
    auto* s = static_cast<State*>(u);
    ++s->c->cubics;
    const double a = std::hypot(s->last.x - 2.0 * c1->x + c2->x, s->last.y - 2.0 * c1->y + c2->y);
    const double b = std::hypot(c1->x - 2.0 * c2->x + to->x, c1->y - 2.0 * c2->y + to->y);
    s->c->largestCubicBend = std::max(s->c->largestCubicBend, std::max(a, b) / s->em);
    s->last = *to;
    return 0;
  };
  for (int code = 1; code < kGlyphCount; ++code) {
    const FT_UInt index =
        FT_Get_Char_Index(face, platform::Windows1252ToUnicode(static_cast<std::uint8_t>(code)));
    if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) != 0) continue;
    FT_Outline_Decompose(&face->glyph->outline, &funcs, &state);
  }
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  return census;
}

long OurTriangles(const OutlineFont& font) {
  long total = 0;
  for (int code = 1; code < kGlyphCount; ++code) {
    struct Call {
      GLuint list;
    } call{font.listBase + static_cast<GLuint>(code)};
    total += CountTriangles([](void* c) { glCallList(static_cast<Call*>(c)->list); }, &call);
  }
  return total;
}

void DrawNineLines(OutlineFont& font) {
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  gluLookAt(0, 0, 12, 0, 0, 0, 0, 1, 0);
  float y = 4.0f;
  for (const char* line : kDemoLines) {
    glPushMatrix();
    glTranslatef(0.0f, y, 0.0f);
    glColor4ub(0, 255, 255, 127);
    font.DrawCentered(line);
    glPopMatrix();
    y -= 1.0f;
  }
  glFinish();
}

}  // namespace

int main() {
  platform::OffscreenGl gl(640, 480);
  if (!gl.Ready()) {
    std::fprintf(stderr, "no OpenGL context: %s\n", gl.Error().c_str());
    return 1;
  }
  const auto match = platform::FindFont("Impact", platform::kFontWeightNormal, true);
  if (!match) {
    std::fprintf(stderr, "no face for Impact\n");
    return 1;
  }
  std::printf("face: %s (%s)\n", match->fullName.c_str(), match->file.c_str());

  // Ours: the demo's construction, lookup included, and the lookup alone.
  // FTGL: same file, same depth, glyphs compiled into display lists.
  // Runs alternate, so both see the same machine load; the first run of
  // each warms Mesa up (its first display lists cost more) and is shown
  // on its own.
  const std::wstring codes = AllCodes();
  auto buildOurs = [] {
    const double start = ThreadMilliseconds();
    OutlineFont font(nullptr, "Impact", false, true, true, 0.0f, kExtrusion, kGlyphCount, 0);
    glFinish();
    return ThreadMilliseconds() - start;
  };
  auto buildFtgl = [&] {
    const double start = ThreadMilliseconds();
    FTExtrudeFont font(match->file.c_str());
    font.FaceSize(kFtglEmPixels);
    font.Depth(kExtrusion * kFtglEmPixels);
    font.UseDisplayList(true);
    font.Advance(codes.c_str());  // makes every glyph, list and all
    glFinish();
    return ThreadMilliseconds() - start;
  };
  auto lookUp = [] {
    const double start = ThreadMilliseconds();
    platform::FindFont("Impact", platform::kFontWeightNormal, true);
    return ThreadMilliseconds() - start;
  };
  const double oursCold = buildOurs();
  const double ftglCold = buildFtgl();
  std::vector<double> ours, ftgl, lookups;
  for (int run = 0; run < kRuns; ++run) {
    ours.push_back(buildOurs());
    ftgl.push_back(buildFtgl());
    lookups.push_back(lookUp());
  }
  const double oursMs = Median(ours), ftglMs = Median(ftgl), lookupMs = Median(lookups);
  std::printf("CPU time of the building thread\n");
  std::printf("first build: ours %.1f ms, FTGL %.1f ms\n", oursCold, ftglCold);
  std::printf("build 255 glyphs, median of %d: ours %.1f ms (font lookup %.1f ms of it), "
              "FTGL %.1f ms\n", kRuns, oursMs, lookupMs, ftglMs);
  std::printf("time ratio ours/FTGL: %.2f with the lookup, %.2f for the glyphs alone\n",
              oursMs / ftglMs, (oursMs - lookupMs) / ftglMs);

  // Triangles. FTGL's are counted from its immediate drawing in feedback
  // mode, where each of its side quads shows as two triangles; ours from
  // the display lists with a primitives query (our walls are triangle
  // strips, so each quad counts two there as well).
  FTExtrudeFont immediate(match->file.c_str());
  immediate.FaceSize(kFtglEmPixels);
  immediate.Depth(kExtrusion * kFtglEmPixels);
  immediate.UseDisplayList(false);
  long ftglTriangles = 0, ftglWalls = 0;
  for (wchar_t c : codes) {
    struct Call {
      FTExtrudeFont* font;
      wchar_t text[2];
    } call{&immediate, {c, 0}};
    ftglTriangles += FeedbackTriangles(
        [](void* p) {
          auto* call = static_cast<Call*>(p);
          call->font->Render(call->text);
        },
        &call, 0.2 / kFtglEmPixels, &ftglWalls);
  }

  const CurveCensus census = TakeCensus(match->file);
  OutlineFont byDefault(nullptr, "Impact", false, true, true, 0.0f, kExtrusion, kGlyphCount, 0);
  const long defaultTriangles = OurTriangles(byDefault);
  std::printf("curves on the face: %ld lines, %ld quadratic, %ld cubic\n", census.lines,
              census.conics, census.cubics);
  std::printf("triangles: FTGL %ld, ours at the default deviation %.4f em %ld\n", ftglTriangles,
              platform::kDefaultDeviationEm, defaultTriangles);

  // Two wall triangles per edge: edges = lines + steps x curves.
  const long curves = census.conics + census.cubics;
  const long steps = curves > 0 ? std::lround((ftglWalls / 2.0 - census.lines) / curves) : 0;
  std::printf("FTGL cuts each curve into %ld steps (from its %ld wall triangles)\n", steps, ftglWalls);
  if (steps > 0) {
    // The largest chord error that leaves on this face.
    const double s2 = static_cast<double>(steps * steps);
    const double error = std::max(census.largestConicBend / (4.0 * s2),
                                  3.0 * census.largestCubicBend / (4.0 * s2));
    OutlineFont same(nullptr, "Impact", false, true, true, static_cast<float>(error), kExtrusion,
                     kGlyphCount, 0);
    const long equal = OurTriangles(same);
    std::printf("at FTGL's largest chord error (%.5f em): ours %ld triangles, FTGL %ld (%.2f)\n",
                error, equal, ftglTriangles, static_cast<double>(equal) / ftglTriangles);
  }

  // Drawing: the nine lines in the demo's lit, blended state.
  glEnable(GL_BLEND);
  glEnable(GL_CULL_FACE);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_LIGHTING);
  glEnable(GL_LIGHT0);
  glEnable(GL_COLOR_MATERIAL);
  glEnable(GL_NORMALIZE);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glViewport(0, 0, 640, 480);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(90.0, 640.0 / 480.0, 0.1f, 1000.0);
  DrawNineLines(byDefault);
  const auto start = Clock::now();
  for (int frame = 0; frame < kFrames; ++frame) DrawNineLines(byDefault);
  std::printf("drawing the nine demo lines: %.2f ms per frame (%d frames, 640x480, llvmpipe)\n",
              MillisecondsSince(start) / kFrames, kFrames);
  return 0;
}
