/*
 * Builds, caches and selects GLSL ES programs for fixed-function-style drawing. A feature mask
 * becomes a block of #define lines, which is put in front of one fixed vertex body and one fixed
 * fragment body. The first Use of a mask compiles and links that pair into a slot of a 64-entry
 * table indexed by the mask. Later uses only switch programs when the mask changes and upload only
 * uniforms whose bytes differ from the values that slot was last given. A combination that fails
 * is marked and not rebuilt until Abandon clears every slot.
 */
#include "gl/shader_programs.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace gl11 {
namespace {

// Names a deliberate fault for proving that the picture comparison notices
// a wrong renderer: "no-specular" drops the specular term of the lighting.
constexpr const char* kFaultVariable = "ROZEVA_GL_FAULT";

// Build fills Program::location by indexing this array with each Uniform value, so the names must
// stay in the enum's order and count.
constexpr const char* kUniformNames[kUniformCount] = {
    "u_projection",      "u_lightPosition",   "u_lightAmbient",     "u_lightDiffuse",
    "u_lightSpecular",   "u_modelAmbient",    "u_materialAmbient",  "u_materialDiffuse",
    "u_materialSpecular", "u_materialEmission", "u_shininess",      "u_texture",
    "u_modelview",       "u_normalMatrix"};

// OpenGL 1.1's lighting per vertex, as the fixed function computes it: the
// emission and the scene's ambient, then light 0's ambient, diffuse and
// (only on the lit side) specular terms with the infinite viewer's half
// vector; clamped, with the diffuse material's alpha.
constexpr const char* kVertexBody = R"(
precision highp float;

attribute vec3 a_position;  // eye space, or object space with OBJECT_SPACE
attribute vec3 a_normal;    // likewise; as long as the modelview made it
attribute vec4 a_color;
attribute vec2 a_texCoord;

uniform mat4 u_projection;
uniform vec4 u_lightPosition;  // eye space
uniform vec4 u_lightAmbient;
uniform vec4 u_lightDiffuse;
uniform vec4 u_lightSpecular;
uniform vec4 u_modelAmbient;
uniform vec4 u_materialAmbient;
uniform vec4 u_materialDiffuse;
uniform vec4 u_materialSpecular;
uniform vec4 u_materialEmission;
uniform float u_shininess;
uniform mat4 u_modelview;
uniform mat3 u_normalMatrix;

varying vec4 v_color;
varying vec2 v_texCoord;

void main() {
#ifdef OBJECT_SPACE
  vec3 eyePosition = (u_modelview * vec4(a_position, 1.0)).xyz;
  vec3 eyeNormal = u_normalMatrix * a_normal;
#else
  vec3 eyePosition = a_position;
  vec3 eyeNormal = a_normal;
#endif
  gl_Position = u_projection * vec4(eyePosition, 1.0);
  gl_PointSize = 1.0;
  v_texCoord = a_texCoord;
#ifdef LIGHTING
#ifdef COLOR_MATERIAL
  vec4 ambient = a_color;
  vec4 diffuse = a_color;
#else
  vec4 ambient = u_materialAmbient;
  vec4 diffuse = u_materialDiffuse;
#endif
  vec3 color = u_materialEmission.rgb + u_modelAmbient.rgb * ambient.rgb;
#ifdef LIGHT0
#ifdef NORMALIZE
  vec3 n = normalize(eyeNormal);
#else
  vec3 n = eyeNormal;
#endif
  vec3 l = u_lightPosition.w == 0.0 ? normalize(u_lightPosition.xyz)
                                    : normalize(u_lightPosition.xyz - eyePosition);
  float nDotL = dot(n, l);
  color += u_lightAmbient.rgb * ambient.rgb;
  if (nDotL > 0.0) {
    color += nDotL * u_lightDiffuse.rgb * diffuse.rgb;
#ifndef DROP_SPECULAR
    vec3 h = normalize(l + vec3(0.0, 0.0, 1.0));
    float nDotH = max(dot(n, h), 0.0);
    color += pow(nDotH, u_shininess) * u_lightSpecular.rgb * u_materialSpecular.rgb;
#endif
  }
#endif
  v_color = vec4(clamp(color, 0.0, 1.0), clamp(diffuse.a, 0.0, 1.0));
#else
  v_color = a_color;
#endif
}
)";

// GL_MODULATE: the fragment's colour times the texel.
constexpr const char* kFragmentBody = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif

uniform sampler2D u_texture;

varying vec4 v_color;
varying vec2 v_texCoord;

void main() {
#ifdef TEXTURE
  gl_FragColor = v_color * texture2D(u_texture, v_texCoord);
#else
  gl_FragColor = v_color;
#endif
}
)";

// "#version 100" goes first because GLSL allows only comments and whitespace before it. For
// example, features 17 (lighting and texture) gives the version line, then "#define LIGHTING",
// then "#define TEXTURE".
std::string Defines(unsigned features) {
  std::string defines = "#version 100\n";
  if (features & kFeatureLighting) defines += "#define LIGHTING\n";
  if (features & kFeatureLight0) defines += "#define LIGHT0\n";
  if (features & kFeatureColorMaterial) defines += "#define COLOR_MATERIAL\n";
  if (features & kFeatureNormalize) defines += "#define NORMALIZE\n";
  if (features & kFeatureTexture) defines += "#define TEXTURE\n";
  if (features & kFeatureObjectSpace) defines += "#define OBJECT_SPACE\n";
  // The variable is read on every build, and programs are cached. Setting it only affects
  // combinations built afterwards.
  const char* fault = std::getenv(kFaultVariable);
  if (fault != nullptr && std::strcmp(fault, "no-specular") == 0) defines += "#define DROP_SPECULAR\n";
  return defines;
}

}  // namespace

// Both stages get the same defines, so the vertex and fragment sources of one mask always agree.
std::string VertexShaderSource(unsigned features) { return Defines(features) + kVertexBody; }

std::string FragmentShaderSource(unsigned features) { return Defines(features) + kFragmentBody; }

ShaderPrograms::ShaderPrograms(const Es2Functions& es) : es_(es) {}

// Only built programs have a nonzero id, so failed or never-used slots and slots cleared by
// Abandon delete nothing.
ShaderPrograms::~ShaderPrograms() {
  for (Program& p : programs_)
    if (p.id != 0) es_.DeleteProgram(p.id);
}

// Resetting the whole record also clears failed and lastValid, so each combination is built again
// on its next Use.
void ShaderPrograms::Abandon() {
  for (Program& p : programs_) p = Program();
}

// Compiles the vertex stage, then the fragment stage, then links both with fixed attribute slots.
// On success it fills id and every uniform location. On failure error_ holds the log, every
// created object is deleted, and *program is left unchanged.
bool ShaderPrograms::Build(unsigned features, Program* program) {
  const auto compile = [this](GLenum kind, const std::string& source) -> GLuint {
    const GLuint shader = es_.CreateShader(kind);
    const char* text = source.c_str();
    es_.ShaderSource(shader, 1, &text, nullptr);
    es_.CompileShader(shader);
    GLint ok = 0;
    es_.GetShaderiv(shader, kCompileStatus, &ok);
    if (!ok) {
      GLint length = 0;
      es_.GetShaderiv(shader, kInfoLogLength, &length);
      // At least one byte, so data() points at a writable buffer even when the driver reports a
      // log length of 0.
      std::vector<char> log(static_cast<size_t>(length > 1 ? length : 1));
      es_.GetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
      error_ = std::string("shader does not compile: ") + log.data();
      es_.DeleteShader(shader);
      return 0;
    }
    return shader;
  };
  const GLuint vertex = compile(kVertexShader, VertexShaderSource(features));
  // The fragment stage is compiled only after the vertex stage succeeds. A zero here therefore
  // covers a failure of either stage.
  const GLuint fragment = vertex != 0 ? compile(kFragmentShader, FragmentShaderSource(features)) : 0;
  if (fragment == 0) {
    if (vertex != 0) es_.DeleteShader(vertex);
    return false;
  }
  const GLuint id = es_.CreateProgram();
  es_.AttachShader(id, vertex);
  es_.AttachShader(id, fragment);
  // The bindings must come before LinkProgram to take effect. They give every program the same
  // attribute slots, so vertex setup does not depend on the program.
  es_.BindAttribLocation(id, kPositionSlot, "a_position");
  es_.BindAttribLocation(id, kNormalSlot, "a_normal");
  es_.BindAttribLocation(id, kColorSlot, "a_color");
  es_.BindAttribLocation(id, kTexCoordSlot, "a_texCoord");
  es_.LinkProgram(id);
  // The program keeps its linked code, so the shader objects can be released as soon as linking is
  // done.
  es_.DeleteShader(vertex);
  es_.DeleteShader(fragment);
  GLint linked = 0;
  es_.GetProgramiv(id, kLinkStatus, &linked);
  if (!linked) {
    char log[1024] = {};
    // The link log is cut to 1023 characters plus the terminating NUL, which the zeroed buffer
    // guarantees.
    es_.GetProgramInfoLog(id, sizeof log, nullptr, log);
    error_ = std::string("program does not link: ") + log;
    es_.DeleteProgram(id);
    return false;
  }
  program->id = id;
  for (int u = 0; u < kUniformCount; ++u) program->location[u] = es_.GetUniformLocation(id, kUniformNames[u]);
  return true;
}

// Returns false without drawing state when the combination cannot be built. Each actual program
// change increments *switches.
bool ShaderPrograms::Use(unsigned features, const DrawUniforms& u, std::uint64_t* switches) {
  // Feature bits above the low six wrap around the table. For example, 65 selects the same slot as
  // 1.
  Program& p = programs_[features % kFeatureCombinations];
  // A failure sticks: the next draws with this mask return at once without retrying compilation or
  // overwriting Error().
  if (p.failed) return false;
  if (p.id == 0 && !Build(features, &p)) {
    p.failed = true;
    return false;
  }
  // current_ starts at -1, so the first successful Use always calls UseProgram.
  if (current_ != static_cast<int>(features)) {
    es_.UseProgram(p.id);
    current_ = static_cast<int>(features);
    ++*switches;
  }
  // A uniform the combination does not use has location -1, which ES ignores.
  const auto set4 = [&](Uniform which, const float* now, const float* before) {
    // memcmp compares bit patterns, so 0.0 and -0.0 count as different and are uploaded again.
    if (p.lastValid && std::memcmp(now, before, 4 * sizeof(float)) == 0) return;
    es_.Uniform4fv(p.location[which], 1, now);
  };
  if (!p.lastValid || std::memcmp(u.projection, p.last.projection, sizeof u.projection) != 0)
    es_.UniformMatrix4fv(p.location[kUProjection], 1, GL_FALSE, u.projection);
  // Each mask has its own slot, so a program without lighting never needs these uniforms and they
  // are skipped.
  if (features & kFeatureLighting) {
    set4(kULightPosition, u.lightPosition, p.last.lightPosition);
    set4(kULightAmbient, u.lightAmbient, p.last.lightAmbient);
    set4(kULightDiffuse, u.lightDiffuse, p.last.lightDiffuse);
    set4(kULightSpecular, u.lightSpecular, p.last.lightSpecular);
    set4(kUModelAmbient, u.modelAmbient, p.last.modelAmbient);
    set4(kUMaterialAmbient, u.materialAmbient, p.last.materialAmbient);
    set4(kUMaterialDiffuse, u.materialDiffuse, p.last.materialDiffuse);
    set4(kUMaterialSpecular, u.materialSpecular, p.last.materialSpecular);
    set4(kUMaterialEmission, u.materialEmission, p.last.materialEmission);
    // Shininess is compared as a float, unlike the arrays, which are compared bytewise.
    if (!p.lastValid || u.shininess != p.last.shininess) es_.Uniform1f(p.location[kUShininess], u.shininess);
  }
  if (features & kFeatureObjectSpace) {
    if (!p.lastValid || std::memcmp(u.modelview, p.last.modelview, sizeof u.modelview) != 0)
      es_.UniformMatrix4fv(p.location[kUModelview], 1, GL_FALSE, u.modelview);
    if (!p.lastValid || std::memcmp(u.normalMatrix, p.last.normalMatrix, sizeof u.normalMatrix) != 0)
      es_.UniformMatrix3fv(p.location[kUNormalMatrix], 1, GL_FALSE, u.normalMatrix);
  }
  // The sampler only ever uses texture unit 0, so it is set once per program, on its first
  // successful Use.
  if (!p.lastValid) es_.Uniform1i(p.location[kUTexture], 0);
  // The whole record is stored, including values that were not uploaded. This is harmless because
  // this program never reads them.
  p.last = u;
  p.lastValid = true;
  return true;
}

}  // namespace gl11
