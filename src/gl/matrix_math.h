#pragma once
// 4x4 matrices in OpenGL's column-major order, with the single-precision
// arithmetic of Mesa's matrix stack and GLU's camera helpers, so that a
// matrix built here holds the very floats the fixed-function path builds.

namespace gl11 {

struct Matrix {
  float m[16];
};

Matrix IdentityMatrix();
// a * b, as glMultMatrix does to the current matrix a.
Matrix Multiply(const Matrix& a, const Matrix& b);
void Translate(Matrix* m, float x, float y, float z);
void Scale(Matrix* m, float x, float y, float z);
void Rotate(Matrix* m, float degrees, float x, float y, float z);
// What gluLookAt and gluPerspective do to the current matrix: multiply it
// by their matrix (GLU's float and double arithmetic), then, for the
// camera, translate it by the negated eye. A degenerate perspective leaves
// it alone, as GLU does.
void MultiplyLookAt(Matrix* current, double eyeX, double eyeY, double eyeZ, double centerX,
                    double centerY, double centerZ, double upX, double upY, double upZ);
void MultiplyPerspective(Matrix* current, double fovy, double aspect, double zNear, double zFar);
// The transpose of the inverse of the upper 3x3, which carries normals to
// eye space (column-major 3x3). A singular matrix gives zeros.
void NormalMatrix(const Matrix& m, float out[9]);

}  // namespace gl11
