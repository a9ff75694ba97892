/*
 * Multiplies, rotates and projects with row-major matrices. The rotations overwrite the whole
 * matrix instead of adding to it, so combining two takes a multiply.
 */
#include "player/graphics/particle_matrix.h"

#include <cmath>

namespace {
// a x b for row-major N x N matrices.
template <int N, typename Matrix>
Matrix multiplied(const Matrix& a, const Matrix& b) {
  // Built in a local, so the output may be the same matrix as either factor.
  Matrix result;
  for (int row = 0; row < N; ++row)
    for (int column = 0; column < N; ++column) {
      float sum = 0.0f;
      for (int k = 0; k < N; ++k) sum += a.m[row * N + k] * b.m[k * N + column];
      result.m[row * N + column] = sum;
    }
  return result;
}
}  // namespace

void TMatrix3::setIdentity() { *this = TMatrix3(); }

void TMatrix3::rotateX(float angle) {
  const float c = std::cos(angle);
  const float s = std::sin(angle);
  const float values[9] = {1, 0, 0, 0, c, s, 0, -s, c};
  for (int i = 0; i < 9; ++i) m[i] = values[i];
}

void TMatrix3::rotateY(float angle) {
  const float c = std::cos(angle);
  const float s = std::sin(angle);
  const float values[9] = {c, 0, -s, 0, 1, 0, s, 0, c};
  for (int i = 0; i < 9; ++i) m[i] = values[i];
}

void TMatrix3::multiply(TMatrix3& out, const TMatrix3& other) const { out = multiplied<3>(*this, other); }

TMatrix3 TMatrix3::transposed() const {
  TMatrix3 result;
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 3; ++column) result.m[row * 3 + column] = m[column * 3 + row];
  return result;
}

void TMatrix3::transform(TVector3& v) const {
  // Each result needs all three old components, so they are copied before v is overwritten.
  const TVector3 in = v;
  v.x = m[0] * in.x + m[1] * in.y + m[2] * in.z;
  v.y = m[3] * in.x + m[4] * in.y + m[5] * in.z;
  v.z = m[6] * in.x + m[7] * in.y + m[8] * in.z;
}

void TMatrix4::setIdentity() { *this = TMatrix4(); }

void TMatrix4::multiply(TMatrix4& out, const TMatrix4& other) const { out = multiplied<4>(*this, other); }

void TMatrix4::scale(float s) {
  for (float& value : m) value *= s;
}

// Needs a nonzero near plane and factor, and planes that differ. With near 1, far 11 and factor 2,
// the final scale by 0.5 leaves m[0] = 0.5, m[10] = 1.1, m[11] = 1 and m[14] = -1.1. A row vector
// times this matrix then gets depth 0 at z = 1 and 11 / 11 = 1 at z = 11.
void TMatrix4::setPerspective(float nearPlane, float farPlane, float factor) {
  for (float& value : m) value = 0.0f;
  m[0] = m[5] = 1.0f;
  m[10] = farPlane * factor / (nearPlane * (farPlane - nearPlane));
  m[11] = factor / nearPlane;
  m[14] = -farPlane * factor / (farPlane - nearPlane);
  scale(nearPlane / factor);
}
