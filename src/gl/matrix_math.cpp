/*
 * Implements 4x4 column-major matrix arithmetic in single precision, with sines, cosines, the
 * camera and perspective terms and the normal matrix worked in double and narrowed to float.
 * Translate and Scale change the matrix in place. Rotate, MultiplyLookAt and MultiplyPerspective
 * build a separate matrix and multiply the current one by it on the right, so a later transform
 * acts before an earlier one on each vertex. At names elements by row and column over the
 * column-major array.
 */
#include "gl/matrix_math.h"

#include <cmath>

namespace gl11 {
namespace {

constexpr double kPi = 3.14159265358979323846;
// Below this axis length glRotate leaves the matrix alone, as Mesa does.
constexpr float kShortestAxis = 1.0e-4f;

// Row r, column k lives at m[k*4+r]; for example, row 1, column 2 is m[9].
float& At(Matrix& m, int row, int column) { return m.m[column * 4 + row]; }

void NormalizeFloat(float v[3]) {
  const float r = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  // A zero-length vector is left at zero rather than divided by zero.
  if (r == 0.0f) return;
  v[0] /= r;
  v[1] /= r;
  v[2] /= r;
}

void Cross(const float a[3], const float b[3], float out[3]) {
  out[0] = a[1] * b[2] - a[2] * b[1];
  out[1] = a[2] * b[0] - a[0] * b[2];
  out[2] = a[0] * b[1] - a[1] * b[0];
}

}  // namespace

Matrix IdentityMatrix() {
  Matrix m{};
  m.m[0] = m.m[5] = m.m[10] = m.m[15] = 1.0f;
  return m;
}

Matrix Multiply(const Matrix& a, const Matrix& b) {
  Matrix p;
  for (int row = 0; row < 4; ++row) {
    // a0..a3 are row `row` of a, one element per column; each product element is that row dotted
    // with column `column` of b.
    const float a0 = a.m[row], a1 = a.m[4 + row], a2 = a.m[8 + row], a3 = a.m[12 + row];
    for (int column = 0; column < 4; ++column) {
      const float* bc = &b.m[column * 4];
      p.m[column * 4 + row] = a0 * bc[0] + a1 * bc[1] + a2 * bc[2] + a3 * bc[3];
    }
  }
  return p;
}

void Translate(Matrix* matrix, float x, float y, float z) {
  float* m = matrix->m;
  // Right-multiplying by a translation changes only the fourth column, which becomes m*(x,y,z,1);
  // the identity translated by (2,3,4) gets m[12..15] = 2,3,4,1.
  m[12] = m[0] * x + m[4] * y + m[8] * z + m[12];
  m[13] = m[1] * x + m[5] * y + m[9] * z + m[13];
  m[14] = m[2] * x + m[6] * y + m[10] * z + m[14];
  m[15] = m[3] * x + m[7] * y + m[11] * z + m[15];
}

void Scale(Matrix* matrix, float x, float y, float z) {
  float* m = matrix->m;
  for (int i = 0; i < 4; ++i) {
    // Right-multiplying by diag(x,y,z,1) scales columns 0, 1 and 2 and leaves column 3 alone.
    m[i] *= x;
    m[4 + i] *= y;
    m[8 + i] *= z;
  }
}

void Rotate(Matrix* matrix, float degrees, float x, float y, float z) {
  const float s = static_cast<float>(std::sin(degrees * kPi / 180.0));
  const float c = static_cast<float>(std::cos(degrees * kPi / 180.0));
  Matrix r = IdentityMatrix();
  // Rotations about one axis are built exactly, as Mesa builds them.
  if (x == 0.0f && y == 0.0f && z != 0.0f) {
    At(r, 0, 0) = c;
    At(r, 1, 1) = c;
    // Only the sign of a lone axis component counts: (0,0,5) rotates like (0,0,1), and a negative
    // z swaps the signs of the sine terms, turning the other way.
    At(r, 0, 1) = z < 0.0f ? s : -s;
    At(r, 1, 0) = z < 0.0f ? -s : s;
  } else if (x == 0.0f && z == 0.0f && y != 0.0f) {
    At(r, 0, 0) = c;
    At(r, 2, 2) = c;
    At(r, 0, 2) = y < 0.0f ? -s : s;
    At(r, 2, 0) = y < 0.0f ? s : -s;
  } else if (y == 0.0f && z == 0.0f && x != 0.0f) {
    At(r, 1, 1) = c;
    At(r, 2, 2) = c;
    At(r, 1, 2) = x < 0.0f ? s : -s;
    At(r, 2, 1) = x < 0.0f ? -s : s;
  } else {
    const float length = std::sqrt(x * x + y * y + z * z);
    // The general axis is normalized first; one of length up to kShortestAxis returns before the
    // multiply, leaving the matrix unchanged.
    if (length <= kShortestAxis) return;
    x /= length;
    y /= length;
    z /= length;
    const float xx = x * x, yy = y * y, zz = z * z;
    const float xy = x * y, yz = y * z, zx = z * x;
    const float xs = x * s, ys = y * s, zs = z * s;
    const float oneC = 1.0f - c;
    At(r, 0, 0) = (oneC * xx) + c;
    At(r, 0, 1) = (oneC * xy) - zs;
    At(r, 0, 2) = (oneC * zx) + ys;
    At(r, 1, 0) = (oneC * xy) + zs;
    At(r, 1, 1) = (oneC * yy) + c;
    At(r, 1, 2) = (oneC * yz) - xs;
    At(r, 2, 0) = (oneC * zx) - ys;
    At(r, 2, 1) = (oneC * yz) + xs;
    At(r, 2, 2) = (oneC * zz) + c;
  }
  *matrix = Multiply(*matrix, r);
}

void MultiplyLookAt(Matrix* current, double eyeX, double eyeY, double eyeZ, double centerX,
                    double centerY, double centerZ, double upX, double upY, double upZ) {
  float forward[3] = {static_cast<float>(centerX - eyeX), static_cast<float>(centerY - eyeY),
                      static_cast<float>(centerZ - eyeZ)};
  float up[3] = {static_cast<float>(upX), static_cast<float>(upY), static_cast<float>(upZ)};
  float side[3];
  // Up is recomputed as side x forward so the rows side, up and -forward are orthonormal even when
  // the given up is not perpendicular to the view direction.
  NormalizeFloat(forward);
  Cross(forward, up, side);
  NormalizeFloat(side);
  Cross(side, forward, up);
  Matrix m = IdentityMatrix();
  At(m, 0, 0) = side[0];
  At(m, 0, 1) = side[1];
  At(m, 0, 2) = side[2];
  At(m, 1, 0) = up[0];
  At(m, 1, 1) = up[1];
  At(m, 1, 2) = up[2];
  At(m, 2, 0) = -forward[0];
  At(m, 2, 1) = -forward[1];
  At(m, 2, 2) = -forward[2];
  *current = Multiply(*current, m);
  // The translation comes after the multiply, so the eye lands at the origin of eye space.
  Translate(current, static_cast<float>(-eyeX), static_cast<float>(-eyeY),
            static_cast<float>(-eyeZ));
}

void MultiplyPerspective(Matrix* current, double fovy, double aspect, double zNear, double zFar) {
  const double radians = fovy / 2 * kPi / 180;
  const double deltaZ = zFar - zNear;
  const double sine = std::sin(radians);
  // Equal near and far planes, a field of view whose half-angle has zero sine, or a zero aspect
  // return without touching the matrix.
  if (deltaZ == 0 || sine == 0 || aspect == 0) return;
  const double cotangent = std::cos(radians) / sine;
  Matrix m = IdentityMatrix();
  At(m, 0, 0) = static_cast<float>(cotangent / aspect);
  At(m, 1, 1) = static_cast<float>(cotangent);
  // With zNear 1 and zFar 3 this is -2 and the next term -3; a point at eye z -1 gets clip z 2-3 =
  // -1 and w 1, so the near plane maps to -1.
  At(m, 2, 2) = static_cast<float>(-(zFar + zNear) / deltaZ);
  At(m, 3, 2) = -1.0f;
  At(m, 2, 3) = static_cast<float>(-2 * zNear * zFar / deltaZ);
  At(m, 3, 3) = 0.0f;
  *current = Multiply(*current, m);
}

void NormalMatrix(const Matrix& matrix, float out[9]) {
  const float* m = matrix.m;
  // Cofactors of the upper 3x3 (column-major a[column*4+row]) divided by
  // the determinant: the inverse's transpose.
  const double a = m[0], b = m[4], c = m[8];
  const double d = m[1], e = m[5], f = m[9];
  const double g = m[2], h = m[6], i = m[10];
  // The determinant is expanded along the first row.
  const double det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
  if (det == 0.0) {
    for (int k = 0; k < 9; ++k) out[k] = 0.0f;
    return;
  }
  const double inv = 1.0 / det;
  // Row r, column k of the inverse-transpose, stored column-major.
  const double cof[3][3] = {{e * i - f * h, -(d * i - f * g), d * h - e * g},
                            {-(b * i - c * h), a * i - c * g, -(a * h - b * g)},
                            {b * f - c * e, -(a * f - c * d), a * e - b * d}};
  // cof[row][column] is the cofactor of that element of the 3x3, which over the determinant is the
  // inverse's transpose; out is written column-major like the input.
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 3; ++column)
      out[column * 3 + row] = static_cast<float>(cof[row][column] * inv);
}

}  // namespace gl11
