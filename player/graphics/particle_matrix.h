#pragma once

// The small matrices of the particle simulation and its camera, row-major.
struct TVector3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
};

struct TMatrix3 {
  float m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

  void setIdentity();
  // [1, 0, 0; 0, cos, sin; 0, -sin, cos]
  void rotateX(float angle);
  // [cos, 0, -sin; 0, 1, 0; sin, 0, cos]
  void rotateY(float angle);
  // out := this x other
  void multiply(TMatrix3& out, const TMatrix3& other) const;
  TMatrix3 transposed() const;
  // v := M v
  void transform(TVector3& v) const;
};

struct TMatrix4 {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  void setIdentity();
  // out := this x other
  void multiply(TMatrix4& out, const TMatrix4& other) const;
  // Every value times s.
  void scale(float s);
  // The particle camera's perspective: m[0] = m[5] = near / factor,
  // m[10] = far / (far - near), m[11] = 1, m[14] = -near far / (far - near).
  void setPerspective(float nearPlane, float farPlane, float factor);
};
