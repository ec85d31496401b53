/*
 * Loads a scalable face with FreeType and turns Windows-1252 codes into OpenGL display lists plus
 * metrics in em units. MeshGlyphs loads each glyph unscaled, measures it, flattens its outline and
 * records its mesh into a GlyphQueue slot, publishing its progress under the queue's mutex.
 * CompileGlyphs waits on that count and compiles the slots into lists in the same order, emptying
 * each one afterwards. OutlineFace::BuildGlyphs runs both at once, with meshing on a second
 * thread. GlyphMeshing also moves the font lookup and the opening onto that thread, so HasFace has
 * to report a face before CompileLists runs.
 */
#include "platform/glyphs/glyph_outlines.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/glyphs/glyph_mesh.h"
#include "platform/glyphs/outline_flattening.h"
#include "platform/glyphs/windows_1252.h"

namespace platform {
namespace {

// Codes above this have no Windows-1252 mapping, so they keep glyph index 0 and get an empty list.
constexpr int kLastSingleByteCode = 255;
// A factor of 1.0 becomes 65536 in 16.16; a shear of 0.2 becomes lround(13107.2) = 13107.
constexpr double kFixed16 = 65536.0;  // FreeType's 16.16 matrices

bool IsIdentity(const double m[4]) {
  return m[0] == 1.0 && m[1] == 0.0 && m[2] == 0.0 && m[3] == 1.0;
}

}  // namespace

// Owns the FreeType library and the face loaded from it; the destructor frees the face before the
// library it belongs to.
struct OutlineFace::Impl {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  double matrix[4] = {1.0, 0.0, 0.0, 1.0};

  ~Impl() {
    if (face != nullptr) FT_Done_Face(face);
    if (library != nullptr) FT_Done_FreeType(library);
  }
};

OutlineFace::OutlineFace(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
OutlineFace::~OutlineFace() = default;

std::unique_ptr<OutlineFace> OutlineFace::Open(const FontMatch& match) {
  auto impl = std::make_unique<Impl>();
  if (FT_Init_FreeType(&impl->library) != 0) {
    impl->library = nullptr;
    return nullptr;
  }
  // Nulling the pointer after a failure keeps the destructor from passing FT_Done_Face a value
  // FreeType did not set.
  if (FT_New_Face(impl->library, match.file.c_str(), match.faceIndex, &impl->face) != 0) {
    impl->face = nullptr;
    return nullptr;
  }
  // Glyphs are loaded in font units and divided by units_per_EM, so a zero em or a bitmap-only
  // face is refused here.
  if (!FT_IS_SCALABLE(impl->face) || impl->face->units_per_EM == 0) return nullptr;
  std::memcpy(impl->matrix, match.matrix, sizeof impl->matrix);
  return std::unique_ptr<OutlineFace>(new OutlineFace(std::move(impl)));
}

namespace {

// Everything about one glyph but its display list: worked out on the
// meshing thread, compiled into the list by the caller's.
struct PreparedGlyph {
  bool loaded = false;   // false: the list stays empty
  bool complete = true;  // false when the glyph could not be built
  GlyphMetrics metrics{};
  GlyphCalls calls;
};

// The glyphs of one build: meshed in order on one thread, compiled in order
// on another, which waits for each.
struct GlyphQueue {
  explicit GlyphQueue(int count) : prepared(count > 0 ? static_cast<std::size_t>(count) : 0) {}
  std::vector<PreparedGlyph> prepared;
  std::mutex mutex;
  std::condition_variable progress;
  int meshed = 0;  // guarded by mutex
};

// Meshes the glyphs first .. first + count - 1 into the queue, in order.
// Only this touches the face and the tessellator.
void MeshGlyphs(FT_Face face, const double matrix[4], int first, int count, float deviation,
                float extrusion, OutlineFormat format, GlyphQueue* queue) {
  // With units_per_EM 2048, an advance of 1229 units becomes 1229 / 2048 ≈ 0.6 em.
  const double perUnit = 1.0 / face->units_per_EM;
  const double chord = deviation > 0.0f ? deviation : kDefaultDeviationEm;
  const bool transformed = !IsIdentity(matrix);
  FT_Matrix shear;
  shear.xx = static_cast<FT_Fixed>(std::lround(matrix[0] * kFixed16));
  shear.xy = static_cast<FT_Fixed>(std::lround(matrix[1] * kFixed16));
  shear.yx = static_cast<FT_Fixed>(std::lround(matrix[2] * kFixed16));
  shear.yy = static_cast<FT_Fixed>(std::lround(matrix[3] * kFixed16));

  // One tessellator for the whole run, created and used only on the thread that meshes.
  GlyphMesher mesher;
  const auto prepare = [&](int k, PreparedGlyph& glyph) {
    GlyphMetrics& m = glyph.metrics;
    // Computed as long so that first + k cannot overflow int.
    const long code = static_cast<long>(first) + k;
    FT_UInt index = 0;
    if (code >= 0 && code <= kLastSingleByteCode)
      index = FT_Get_Char_Index(face, Windows1252ToUnicode(static_cast<std::uint8_t>(code)));
    const bool loaded =
        index != 0 &&
        FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0 &&
        face->glyph->format == FT_GLYPH_FORMAT_OUTLINE;
    if (!loaded) {
      // A code without a glyph (index 0) still counts as complete with an empty list; a glyph the
      // face has but cannot load as an outline marks the build incomplete.
      if (index != 0) glyph.complete = false;
      return;
    }
    glyph.loaded = true;

    FT_GlyphSlot slot = face->glyph;
    FT_Outline& outline = slot->outline;
    // Only the x advance is set; gmfCellIncY stays 0 from the value-initialised metrics.
    m.gmfCellIncX = static_cast<float>(slot->metrics.horiAdvance * perUnit);
    if (transformed) {
      // A synthetic slant: measure the slanted ink, as drawn.
      FT_Outline_Transform(&outline, &shear);
      FT_BBox box{};
      FT_Outline_Get_CBox(&outline, &box);
      // An outline without points, such as a space, keeps a zero ink box but still advances.
      if (outline.n_points > 0) {
        m.gmfBlackBoxX = static_cast<float>((box.xMax - box.xMin) * perUnit);
        m.gmfBlackBoxY = static_cast<float>((box.yMax - box.yMin) * perUnit);
        // The origin is the ink box's upper-left corner: xMin with yMax.
        m.gmfptGlyphOrigin = {static_cast<float>(box.xMin * perUnit),
                              static_cast<float>(box.yMax * perUnit)};
      }
    } else {
      m.gmfBlackBoxX = static_cast<float>(slot->metrics.width * perUnit);
      m.gmfBlackBoxY = static_cast<float>(slot->metrics.height * perUnit);
      m.gmfptGlyphOrigin = {static_cast<float>(slot->metrics.horiBearingX * perUnit),
                            static_cast<float>(slot->metrics.horiBearingY * perUnit)};
    }

    // Flattened after any transform, so the mesh is slanted the same way as the measured box.
    const std::vector<Contour> contours = FlattenOutline(outline, perUnit, chord);
    if (format == OutlineFormat::Polygons) {
      const bool evenOdd = (outline.flags & FT_OUTLINE_EVEN_ODD_FILL) != 0;
      if (!mesher.EmitSolid(contours, evenOdd, extrusion, &glyph.calls)) glyph.complete = false;
    } else {
      GlyphMesher::EmitLines(contours, extrusion, &glyph.calls);
    }
  };

  // Slot k is written completely before meshed reaches k + 1 under the lock, which is what lets
  // the compiling thread read it afterwards without holding the lock.
  for (int k = 0; k < count; ++k) {
    prepare(k, queue->prepared[static_cast<std::size_t>(k)]);
    {
      std::lock_guard<std::mutex> lock(queue->mutex);
      queue->meshed = k + 1;
    }
    queue->progress.notify_all();
  }
}

// Compiles each glyph's list as soon as it is meshed, and drops its calls.
bool CompileGlyphs(GlyphQueue* queue, int count, GLuint listBase, GlyphMetrics* metrics) {
  bool complete = true;
  for (int k = 0; k < count; ++k) {
    {
      std::unique_lock<std::mutex> lock(queue->mutex);
      // Blocks until slot k is finished, that is until meshed > k.
      queue->progress.wait(lock, [&] { return queue->meshed > k; });
    }
    PreparedGlyph& glyph = queue->prepared[static_cast<std::size_t>(k)];
    const GlyphMetrics& m = glyph.metrics;
    // Copied even for unloaded glyphs, which yields the zero metrics the header promises.
    metrics[k] = m;
    // A list is made for every code, even an empty one, so that list listBase + k always belongs
    // to code first + k.
    glNewList(listBase + static_cast<GLuint>(k), GL_COMPILE);
    if (glyph.loaded) {
      Replay(glyph.calls);
      // The advance is compiled into the list, so calling the lists one after another sets glyphs
      // side by side.
      glTranslatef(m.gmfCellIncX, m.gmfCellIncY, 0.0f);
    }
    glEndList();
    complete = complete && glyph.complete;
    // Frees the recorded calls; the mesher only writes later slots by now.
    glyph = PreparedGlyph{};  // its calls are in the list now
  }
  return complete;
}

}  // namespace

bool OutlineFace::BuildGlyphs(int first, int count, GLuint listBase, float deviation,
                              float extrusion, OutlineFormat format, GlyphMetrics* metrics) const {
  // Meshing runs ahead on a thread of its own while this one compiles the
  // lists of the glyphs already meshed; where no thread can be started,
  // everything is meshed first.
  GlyphQueue queue(count);
  const auto meshAll = [&] {
    MeshGlyphs(impl_->face, impl_->matrix, first, count, deviation, extrusion, format, &queue);
  };
  std::thread meshing;
  try {
    // If no thread can be started, std::thread throws system_error and everything is meshed here,
    // so the compile loop below never has to wait.
    meshing = std::thread(meshAll);
  } catch (const std::system_error&) {
    meshAll();
  }
  const bool complete = CompileGlyphs(&queue, count, listBase, metrics);
  // Joined before the queue on this stack frame goes away, since the meshing lambda holds it by
  // reference.
  if (meshing.joinable()) meshing.join();
  return complete;
}

struct GlyphMeshing::State {
  // The queue clamps a negative count to zero slots itself, and count clamps it for both loops.
  explicit State(int count) : count(count > 0 ? count : 0), queue(count) {}
  const int count;
  GlyphQueue queue;
  bool faceLookedUp = false;  // guarded by queue.mutex
  std::unique_ptr<OutlineFace> face;
  std::thread thread;
};

GlyphMeshing::GlyphMeshing(const char* faceName, int weight, bool italic, int first, int count,
                           float deviation, float extrusion, OutlineFormat format)
    : state_(std::make_unique<State>(count)) {
  State* state = state_.get();
  const bool named = faceName != nullptr;
  // The name is copied into the lambda so the caller's string need not outlive the constructor; a
  // null name stays null for FindFont.
  const auto work = [state, named, name = std::string(named ? faceName : ""), weight, italic, first,
                     deviation, extrusion, format] {
    const auto match = FindFont(named ? name.c_str() : nullptr, weight, italic);
    std::unique_ptr<OutlineFace> face = match ? OutlineFace::Open(*match) : nullptr;
    // Taken before the move: the state keeps ownership and frees the face only after the
    // destructor has joined the thread.
    const OutlineFace* opened = face.get();
    {
      // The face and the flag are published together under the mutex that HasFace waits on.
      std::lock_guard<std::mutex> lock(state->queue.mutex);
      state->face = std::move(face);
      state->faceLookedUp = true;
    }
    state->queue.progress.notify_all();
    // Without a face nothing is meshed and meshed stays 0, so CompileLists may only follow a
    // HasFace that returned true.
    if (opened != nullptr) {
      MeshGlyphs(opened->impl_->face, opened->impl_->matrix, first, state->count, deviation,
                 extrusion, format, &state->queue);
    }
  };
  try {
    state->thread = std::thread(work);
  } catch (const std::system_error&) {
    work();
  }
}

GlyphMeshing::~GlyphMeshing() {
  // Joining keeps the thread from using the state after it is freed.
  if (state_->thread.joinable()) state_->thread.join();
}

bool GlyphMeshing::HasFace() {
  std::unique_lock<std::mutex> lock(state_->queue.mutex);
  state_->queue.progress.wait(lock, [this] { return state_->faceLookedUp; });
  return state_->face != nullptr;
}

bool GlyphMeshing::CompileLists(GLuint listBase, GlyphMetrics* metrics) {
  const bool complete = CompileGlyphs(&state_->queue, state_->count, listBase, metrics);
  // Joined here too, so the meshing thread has finished before the caller goes on.
  if (state_->thread.joinable()) state_->thread.join();
  return complete;
}

}  // namespace platform
