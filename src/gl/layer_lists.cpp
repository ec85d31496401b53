// Display lists: each recorded call is a small fixed-size operation (a
// matrix or a list of names goes into the list's own pools), replayed
// through the very entry points the program calls.

#include <array>
#include <cstring>
#include <map>

#include "gl/layer_context.h"

namespace gl11 {
namespace {

void Replay(Context& c, GLuint name);

// The list names glCallLists' array holds, for the types OpenGL 1.1 has
// that the layer reads (not the 2-, 3- and 4-byte packings).
bool ReadNames(GLsizei n, GLenum type, const GLvoid* lists, std::vector<GLuint>* out) {
  out->resize(static_cast<size_t>(n));
  for (GLsizei i = 0; i < n; ++i) {
    GLuint v;
    switch (type) {
      case GL_UNSIGNED_BYTE: v = static_cast<const GLubyte*>(lists)[i]; break;
      case GL_BYTE: v = static_cast<GLuint>(static_cast<const GLbyte*>(lists)[i]); break;
      case GL_UNSIGNED_SHORT: v = static_cast<const GLushort*>(lists)[i]; break;
      case GL_SHORT: v = static_cast<GLuint>(static_cast<const GLshort*>(lists)[i]); break;
      case GL_UNSIGNED_INT: v = static_cast<const GLuint*>(lists)[i]; break;
      case GL_INT: v = static_cast<GLuint>(static_cast<const GLint*>(lists)[i]); break;
      case GL_FLOAT: v = static_cast<GLuint>(static_cast<const GLfloat*>(lists)[i]); break;
      default: return false;
    }
    (*out)[static_cast<size_t>(i)] = v;
  }
  return true;
}

void CallNames(Context& c, const GLuint* names, size_t n) {
  for (size_t i = 0; i < n; ++i) Replay(c, c.a.listBase + names[i]);
}

void Play(Context& c, const DisplayList& list) {
  for (const ListOp& op : list.ops) {
    const float* f = op.f;
    switch (static_cast<ListCode>(op.code)) {
      case kOpBegin: Begin(op.e0); break;
      case kOpEnd: End(); break;
      case kOpVertex: Vertex3f(f[0], f[1], f[2]); break;
      case kOpNormal: Normal3f(f[0], f[1], f[2]); break;
      case kOpTexCoord: TexCoord2f(f[0], f[1]); break;
      case kOpColor: ReplayColor(f[0], f[1], f[2], f[3]); break;
      case kOpMatrixMode: MatrixMode(op.e0); break;
      case kOpLoadIdentity: LoadIdentity(); break;
      case kOpPushMatrix: PushMatrix(); break;
      case kOpPopMatrix: PopMatrix(); break;
      case kOpMultMatrix: MultMatrixForList(&list.matrices[op.e0 * 16]); break;
      case kOpTranslate: Translatef(f[0], f[1], f[2]); break;
      case kOpScale: Scalef(f[0], f[1], f[2]); break;
      case kOpRotate: Rotatef(f[0], f[1], f[2], f[3]); break;
      case kOpEnable: Enable(op.e0); break;
      case kOpDisable: Disable(op.e0); break;
      case kOpCullFace: CullFace(op.e0); break;
      case kOpFrontFace: FrontFace(op.e0); break;
      case kOpBlendFunc: BlendFunc(op.e0, op.e1); break;
      case kOpLight: Lightfv(op.e0, op.e1, f); break;
      case kOpMaterial: Materialfv(op.e0, op.e1, f); break;
      case kOpClear: Clear(op.e0); break;
      case kOpViewport:
        Viewport(static_cast<GLint>(f[0]), static_cast<GLint>(f[1]), static_cast<GLsizei>(f[2]),
                 static_cast<GLsizei>(f[3]));
        break;
      case kOpBindTexture: BindTexture(op.e0, op.e1); break;
      case kOpTexParameter: TexParameteri(static_cast<GLenum>(f[0]), op.e0, static_cast<GLint>(op.e1)); break;
      case kOpListBase: ListBase(op.e0); break;
      case kOpCallList: Replay(c, op.e0); break;
      case kOpCallLists: CallNames(c, &list.names[op.e0], op.e1); break;
      case kOpPushAttrib: PushAttrib(op.e0); break;
      case kOpPopAttrib: PopAttrib(); break;
    }
  }
}

// A baked list drawn in one go, then its trailing moves played; false when
// it has to be played call by call.
bool DrawBakedList(Context& c, DisplayList& list) {
  BakedGeometry& baked = list.baked;
  if (!baked.usable || c.insideBegin || !DrawBaked(c, baked)) return false;
  std::memcpy(c.a.normal, baked.lastNormal, sizeof baked.lastNormal);
  c.counts.vertices += baked.vertexCalls;
  for (std::size_t i = baked.tailStart; i < list.ops.size(); ++i) {
    const ListOp& op = list.ops[i];
    switch (op.code) {
      case kOpTranslate: Translatef(op.f[0], op.f[1], op.f[2]); break;
      case kOpScale: Scalef(op.f[0], op.f[1], op.f[2]); break;
      case kOpRotate: Rotatef(op.f[0], op.f[1], op.f[2], op.f[3]); break;
    }
  }
  return true;
}

void Replay(Context& c, GLuint name) {
  // Deeper calls are ignored, as OpenGL ignores them past its nesting limit.
  if (c.listDepth >= kListNestingLimit) return;
  const auto it = c.lists.find(name);
  if (it == c.lists.end()) return;
  if (DrawBakedList(c, it->second)) return;
  // What a list does while another is compiled with GL_COMPILE_AND_EXECUTE
  // is done, not recorded: the compiled list holds the call itself.
  const GLuint compiling = c.compilingList;
  c.compilingList = 0;
  ++c.listDepth;
  Play(c, it->second);
  --c.listDepth;
  c.compilingList = compiling;
}

}  // namespace

void Bake(DisplayList* list) {
  BakedGeometry& baked = list->baked;
  baked = BakedGeometry();
  const std::vector<ListOp>& ops = list->ops;
  std::map<std::array<float, 6>, GLushort> seen;
  std::vector<GLushort> primitive;
  bool haveNormal = false;
  float normal[3] = {0, 0, 1};
  std::size_t i = 0;
  // Triangle primitives of normals and vertices, every vertex after a normal
  // (else it would take the normal current at the call)...
  while (i < ops.size() && ops[i].code == kOpBegin) {
    if (ops[i].e0 != GL_TRIANGLES) return;
    primitive.clear();
    for (++i; i < ops.size() && ops[i].code != kOpEnd; ++i) {
      const ListOp& op = ops[i];
      if (op.code == kOpNormal) {
        std::memcpy(normal, op.f, sizeof normal);
        haveNormal = true;
      } else if (op.code == kOpVertex && haveNormal) {
        const std::array<float, 6> v = {op.f[0], op.f[1], op.f[2], normal[0], normal[1], normal[2]};
        auto found = seen.find(v);
        if (found == seen.end()) {
          if (seen.size() > 0xFFFF) return;
          found = seen.emplace(v, static_cast<GLushort>(seen.size())).first;
          baked.vertices.insert(baked.vertices.end(), v.begin(), v.end());
        }
        primitive.push_back(found->second);
        ++baked.vertexCalls;
      } else {
        return;
      }
    }
    if (i == ops.size()) return;  // no glEnd
    ++i;
    // Leftover vertices of an unfinished triangle draw nothing.
    baked.indices.insert(baked.indices.end(), primitive.begin(),
                         primitive.begin() + static_cast<std::ptrdiff_t>(primitive.size() / 3 * 3));
  }
  // ...followed by moves of the origin only.
  baked.tailStart = i;
  for (; i < ops.size(); ++i)
    if (ops[i].code != kOpTranslate && ops[i].code != kOpScale && ops[i].code != kOpRotate) return;
  if (baked.indices.empty()) return;
  std::memcpy(baked.lastNormal, normal, sizeof normal);
  baked.usable = true;
}

bool Record(Context& c, const ListOp& op, const float* matrix) {
  ListOp stored = op;
  if (matrix != nullptr) {
    stored.e0 = static_cast<GLenum>(c.compiling.matrices.size() / 16);
    c.compiling.matrices.insert(c.compiling.matrices.end(), matrix, matrix + 16);
  }
  c.compiling.ops.push_back(stored);
  return c.compileMode == GL_COMPILE;
}

GLuint GenLists(GLsizei range) {
  Context& c = Current();
  if (RefusedInsideBegin(c)) return 0;
  if (range < 0) {
    SetError(c, GL_INVALID_VALUE);
    return 0;
  }
  if (range == 0) return 0;
  // The first free run of names past the highest in use.
  GLuint first = 1;
  for (const auto& entry : c.lists)
    if (entry.first >= first) first = entry.first + 1;
  if (c.compilingList >= first) first = c.compilingList + 1;
  for (GLsizei i = 0; i < range; ++i) c.lists[first + static_cast<GLuint>(i)] = DisplayList();
  return first;
}

void NewList(GLuint list, GLenum mode) {
  Context& c = Current();
  if (RefusedInsideBegin(c)) return;
  if (list == 0) return SetError(c, GL_INVALID_VALUE);
  if (mode != GL_COMPILE && mode != GL_COMPILE_AND_EXECUTE) return SetError(c, GL_INVALID_ENUM);
  if (c.compilingList != 0) return SetError(c, GL_INVALID_OPERATION);
  c.compilingList = list;
  c.compileMode = mode;
  c.compiling = DisplayList();
}

void EndList() {
  Context& c = Current();
  if (RefusedInsideBegin(c)) return;
  if (c.compilingList == 0) return SetError(c, GL_INVALID_OPERATION);
  Bake(&c.compiling);
  DisplayList& replaced = c.lists[c.compilingList];
  ReleaseBaked(c, replaced.baked);
  replaced = std::move(c.compiling);
  c.compiling = DisplayList();
  c.compilingList = 0;
}

void DeleteLists(GLuint list, GLsizei range) {
  Context& c = Current();
  if (RefusedInsideBegin(c)) return;
  if (range < 0) return SetError(c, GL_INVALID_VALUE);
  for (GLsizei i = 0; i < range; ++i) {
    const auto it = c.lists.find(list + static_cast<GLuint>(i));
    if (it == c.lists.end()) continue;
    ReleaseBaked(c, it->second.baked);
    c.lists.erase(it);
  }
}

void ListBase(GLuint base) {
  Context& c = Current();
  if (!EnterCall(c, {kOpListBase, base, 0, {}})) return;
  c.a.listBase = base;
}

void CallList(GLuint list) {
  Context& c = Current();
  if (Recorded(c, {kOpCallList, list, 0, {}})) return;
  Replay(c, list);
}

void CallLists(GLsizei n, GLenum type, const GLvoid* lists) {
  Context& c = Current();
  if (n < 0) return SetError(c, GL_INVALID_VALUE);
  // The scratch names serve the outermost call; a call from inside a list
  // must not overwrite the names its caller is still walking.
  std::vector<GLuint> nested;
  std::vector<GLuint>& names = c.listDepth == 0 ? c.callNames : nested;
  if (!ReadNames(n, type, lists, &names)) return SetError(c, GL_INVALID_ENUM);
  if (c.compilingList != 0) {
    const GLenum at = static_cast<GLenum>(c.compiling.names.size());
    c.compiling.names.insert(c.compiling.names.end(), names.begin(), names.end());
    if (Record(c, {kOpCallLists, at, static_cast<GLenum>(n), {}}, nullptr)) return;
  }
  CallNames(c, names.data(), names.size());
}

}  // namespace gl11
