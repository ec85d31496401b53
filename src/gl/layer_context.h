#pragma once
// The layer's whole state, as one OpenGL 1.1 context holds it, kept on the
// CPU until a draw needs it, and what every call's file shares: the way
// into a call, errors, the batch's draw. Internal to src/gl.

#include <GL/gl.h>
#include <GL/glu.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

#include "gl/es2_functions.h"
#include "gl/layer.h"
#include "gl/matrix_math.h"

namespace gl11 {

// Depths as Mesa gives them, so a program overflows where it would there.
constexpr int kModelviewStackDepth = 32;
constexpr int kProjectionStackDepth = 32;
constexpr int kAttribStackDepth = 16;
constexpr int kListNestingLimit = 64;
constexpr GLint kMaxTextureSize = 8192;  // texels per side

// The capabilities glEnable knows; each is a bit of Capabilities::bits.
enum Capability : int {
  kAlphaTest, kAutoNormal, kBlend, kColorMaterial, kCullFace, kDepthTest, kDither, kFog,
  kLighting, kLight0, kLight1, kLight2, kLight3, kLight4, kLight5, kLight6, kLight7,
  kLineSmooth, kLineStipple, kColorLogicOp, kIndexLogicOp, kNormalize, kPointSmooth,
  kPolygonSmooth, kPolygonStipple, kScissorTest, kStencilTest, kTexture1D, kTexture2D,
  kTextureGenQ, kTextureGenR, kTextureGenS, kTextureGenT, kCapabilityCount
};
// The capability of a GLenum, or -1 for one glEnable does not take.
int CapabilityOf(GLenum cap);
constexpr std::uint64_t Bit(Capability cap) { return std::uint64_t{1} << cap; }

struct LightSource {
  float ambient[4] = {0, 0, 0, 1};
  float diffuse[4] = {0, 0, 0, 1};
  float specular[4] = {0, 0, 0, 1};
  float position[4] = {0, 0, 1, 0};  // eye space
};

struct MaterialFace {
  float ambient[4] = {0.2f, 0.2f, 0.2f, 1.0f};
  float diffuse[4] = {0.8f, 0.8f, 0.8f, 1.0f};
  float specular[4] = {0, 0, 0, 1};
  float emission[4] = {0, 0, 0, 1};
  float shininess = 0;
};

// What glPushAttrib can save: the state every group of bits draws from.
struct Attributes {
  std::uint64_t enabled = 0;  // bits of Capability
  float color[4] = {1, 1, 1, 1};
  float normal[3] = {0, 0, 1};
  float texCoord[2] = {0, 0};
  GLenum cullFaceMode = GL_BACK;
  GLenum frontFace = GL_CCW;
  GLenum blendSource = GL_ONE;
  GLenum blendDestination = GL_ZERO;
  GLenum colorMaterialFace = GL_FRONT_AND_BACK;
  GLenum colorMaterialMode = GL_AMBIENT_AND_DIFFUSE;
  LightSource lights[8];
  float modelAmbient[4] = {0.2f, 0.2f, 0.2f, 1.0f};
  MaterialFace front;
  MaterialFace back;
  GLuint boundTexture = 0;
  GLuint listBase = 0;
  GLenum matrixMode = GL_MODELVIEW;
  GLint viewport[4] = {0, 0, 0, 0};
};

struct SavedAttributes {
  GLbitfield mask;
  Attributes values;
};

// One vertex as the shaders read it: position and normal already in eye
// space, so a batch survives any number of modelview changes.
struct BatchVertex {
  float position[3];
  float normal[3];
  float color[4];
  float texCoord[2];
};

enum class PrimitiveClass { Points, Lines, Triangles };

struct TextureInfo {
  bool hasLevelZero = false;
  bool fullChain = false;  // every level down to 1x1
  GLint minFilter = GL_NEAREST_MIPMAP_LINEAR;
};

// One recorded call of a display list.
struct ListOp {
  std::uint8_t code;
  GLenum e0;
  GLenum e1;
  float f[4];
};

// A list that only draws triangles and then moves the origin (a glyph),
// kept as indexed geometry in object space in ES buffers of its own:
// replayed with one draw under the modelview instead of vertex by vertex.
struct BakedGeometry {
  bool usable = false;
  std::vector<float> vertices;      // x y z, normal x y z per vertex
  std::vector<GLushort> indices;    // three per triangle
  float lastNormal[3] = {0, 0, 1};  // the current normal the list leaves
  std::size_t tailStart = 0;        // the first op after the geometry
  std::uint64_t vertexCalls = 0;    // glVertex calls the list holds
  const void* esContext = nullptr;  // where the buffers below were made
  GLuint vertexBuffer = 0;
  GLuint indexBuffer = 0;
};

struct DisplayList {
  std::vector<ListOp> ops;
  BakedGeometry baked;
  std::vector<float> matrices;  // 16 per glMultMatrix the list holds
  std::vector<GLuint> names;    // the lists a recorded glCallLists calls
};

class ShaderPrograms;  // gl/shader_programs.h

struct Context {
  Context();
  ~Context();

  // Errors and the place of the call.
  GLenum error = GL_NO_ERROR;
  bool insideBegin = false;

  Attributes a;
  std::vector<SavedAttributes> attribStack;

  Matrix modelview[kModelviewStackDepth];
  int modelviewTop = 0;
  Matrix projection[kProjectionStackDepth];
  int projectionTop = 0;
  // The normal matrix of the top modelview, rebuilt when that changes.
  float normalMatrix[9];
  bool normalMatrixStale = true;

  GLint unpackAlignment = 4;

  // The primitive between glBegin and glEnd, and the batch waiting to be drawn.
  GLenum primitiveMode = 0;
  std::vector<BatchVertex> primitive;
  std::vector<BatchVertex> batch;
  PrimitiveClass batchClass = PrimitiveClass::Triangles;

  // Display lists: the one being compiled, those that exist, the depth of
  // calls inside calls.
  GLuint compilingList = 0;
  GLenum compileMode = 0;
  DisplayList compiling;
  std::unordered_map<GLuint, DisplayList> lists;
  int listDepth = 0;
  std::vector<GLuint> callNames;  // glCallLists' names, reused between calls

  std::unordered_map<GLuint, TextureInfo> textures;

  // The ES side: the context it lives in, its entry points and objects.
  const void* esContext = nullptr;
  bool esReady = false;
  Es2Functions es;
  GLuint vertexBuffer = 0;
  bool batchLayoutSet = false;  // the attribute arrays point into vertexBuffer
  std::unique_ptr<ShaderPrograms> programs;
  // What the ES context has now, to skip calls that would change nothing.
  struct {
    std::uint64_t enabled = 0;  // Capability bits that ES has as capabilities too
    GLenum cullFaceMode = GL_BACK;
    GLenum frontFace = GL_CCW;
    GLenum blendSource = GL_ONE;
    GLenum blendDestination = GL_ZERO;
    GLuint boundTexture = 0;
    GLint viewport[4] = {-1, -1, -1, -1};
  } es_state;

  Counts counts;
};

// The layer's context, made on first use; ForgetContext ends it.
Context& Current();
// What the loader names the current ES context (null without one or
// without a loader).
const void* CurrentEsContext();

// Processor time of the calling thread, for Counts::esCpuSeconds.
double ThreadCpuSeconds();

// Records the first error since the last glGetError.
inline void SetError(Context& c, GLenum error) {
  if (c.error == GL_NO_ERROR) c.error = error;
}

// True (after recording GL_INVALID_OPERATION) for a call that may not be
// made between glBegin and glEnd.
inline bool RefusedInsideBegin(Context& c) {
  if (!c.insideBegin) return false;
  SetError(c, GL_INVALID_OPERATION);
  return true;
}

inline bool IsOn(const Context& c, Capability cap) { return (c.a.enabled >> cap) & 1u; }

inline void Assign4(float to[4], const float from[4]) { std::memcpy(to, from, 4 * sizeof(float)); }

template <typename T>
bool Same(const T& x, const T& y) {
  return std::memcmp(&x, &y, sizeof(T)) == 0;
}

inline bool ValidFace(GLenum face) {
  return face == GL_FRONT || face == GL_BACK || face == GL_FRONT_AND_BACK;
}

// Under GL_COLOR_MATERIAL, hands the current colour to the material
// properties that follow it (gl/layer_lighting.cpp).
void TrackColorMaterial(Context& c);

Matrix& TopModelview(Context& c);
Matrix& CurrentMatrix(Context& c);

// Makes sure the current ES context is the one the layer's objects live in
// (starting afresh on a new one); false when there is none to draw with.
bool EnsureEs(Context& c);
// Draws the waiting batch; called before any change that the batch's
// vertices must not see.
void FlushBatch(Context& c);
// Draws a baked list under the current modelview, colour and texture
// coordinate; false when it cannot (nothing is drawn then).
bool DrawBaked(Context& c, BakedGeometry& baked);
// Turns a compiled list into baked geometry when it is only that.
void Bake(DisplayList* list);
// Deletes a baked list's ES buffers, when they live in the current context.
void ReleaseBaked(Context& c, BakedGeometry& baked);
// Brings the ES context's switches, blending, culling and viewport to the
// layer's, calling ES only for what differs.
void ApplyEsState(Context& c);

// Adds a call to the list being compiled; true when it must not also be
// carried out now (GL_COMPILE).
bool Record(Context& c, const ListOp& op, const float* matrix);
// Display-list recording: true when the call was recorded and must not be
// carried out now.
inline bool Recorded(Context& c, const ListOp& op, const float* matrix = nullptr) {
  return c.compilingList != 0 && Record(c, op, matrix);
}

// The way into every call that a list can hold and that may not come
// between glBegin and glEnd: recorded into the list being compiled, refused
// inside glBegin; true when it is to be carried out now.
inline bool EnterCall(Context& c, const ListOp& op, const float* matrix = nullptr) {
  return !Recorded(c, op, matrix) && !RefusedInsideBegin(c);
}

// Entry points for the list player that have no call of their own.
void MultMatrixForList(const float m[16]);
void ReplayColor(float r, float g, float b, float a);

// The operations a list can hold.
enum ListCode : std::uint8_t {
  kOpBegin, kOpEnd, kOpVertex, kOpNormal, kOpTexCoord, kOpColor, kOpMatrixMode,
  kOpLoadIdentity, kOpPushMatrix, kOpPopMatrix, kOpMultMatrix, kOpTranslate, kOpScale,
  kOpRotate, kOpEnable, kOpDisable, kOpCullFace, kOpFrontFace, kOpBlendFunc, kOpLight,
  kOpMaterial, kOpClear, kOpViewport, kOpBindTexture, kOpTexParameter, kOpListBase,
  kOpCallList, kOpCallLists, kOpPushAttrib, kOpPopAttrib
};

}  // namespace gl11
