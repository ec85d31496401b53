#pragma once
// The layer's GLSL ES 1.00 programs: one per combination of the
// fixed-function switches a draw uses (lighting, light 0, colour tracking,
// normalising, texturing), compiled the first time a draw needs it. Each
// keeps the uniform values it was last given, so setting an unchanged
// value costs a compare and no ES call.

#include <GL/gl.h>

#include <array>
#include <cstdint>
#include <string>

#include "gl/es2_functions.h"

namespace gl11 {

// Attribute slots, bound before linking so every program shares them.
constexpr GLuint kPositionSlot = 0;
constexpr GLuint kNormalSlot = 1;
constexpr GLuint kColorSlot = 2;
constexpr GLuint kTexCoordSlot = 3;

enum ProgramFeature : unsigned {
  kFeatureLighting = 1u << 0,
  kFeatureLight0 = 1u << 1,
  kFeatureColorMaterial = 1u << 2,
  kFeatureNormalize = 1u << 3,
  kFeatureTexture = 1u << 4,
  // Positions and normals in object space, carried by the modelview and
  // normal matrix uniforms (baked lists); else they arrive in eye space.
  kFeatureObjectSpace = 1u << 5,
};
constexpr unsigned kFeatureCombinations = 64;

// The uniforms of one draw, in the order of Uniform below.
enum Uniform : int {
  kUProjection, kULightPosition, kULightAmbient, kULightDiffuse, kULightSpecular,
  kUModelAmbient, kUMaterialAmbient, kUMaterialDiffuse, kUMaterialSpecular, kUMaterialEmission,
  kUShininess, kUTexture, kUModelview, kUNormalMatrix, kUniformCount
};

struct DrawUniforms {
  float projection[16];
  float lightPosition[4];
  float lightAmbient[4];
  float lightDiffuse[4];
  float lightSpecular[4];
  float modelAmbient[4];
  float materialAmbient[4];
  float materialDiffuse[4];
  float materialSpecular[4];
  float materialEmission[4];
  float shininess;
  float modelview[16];    // object space only
  float normalMatrix[9];  // object space only
};

class ShaderPrograms {
 public:
  explicit ShaderPrograms(const Es2Functions& es);
  ~ShaderPrograms();
  ShaderPrograms(const ShaderPrograms&) = delete;
  ShaderPrograms& operator=(const ShaderPrograms&) = delete;

  // Makes the program for `features` current with these uniforms; false
  // when it does not compile (the reason in Error()).
  bool Use(unsigned features, const DrawUniforms& uniforms, std::uint64_t* switches);
  const std::string& Error() const { return error_; }
  // Forgets the programs without deleting them: their context is gone.
  void Abandon();

 private:
  struct Program {
    GLuint id = 0;
    bool failed = false;
    GLint location[kUniformCount];
    DrawUniforms last;
    bool lastValid = false;
  };
  bool Build(unsigned features, Program* program);

  const Es2Functions& es_;
  std::array<Program, kFeatureCombinations> programs_{};
  int current_ = -1;
  std::string error_;
};

// The shaders' sources for a combination of features (for tests and for
// reading).
std::string VertexShaderSource(unsigned features);
std::string FragmentShaderSource(unsigned features);

}  // namespace gl11
