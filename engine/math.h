/*
 * Supplies plain value types for vectors, rotations, affine matrices, colours and rectangles, with
 * the arithmetic that joins them. Quaternion builds on Vector3's cross product to rotate points,
 * and Matrix4x4::TRS uses that rotation to make its axes, so the handedness and multiplication
 * order must agree across all three. In products of quaternions or matrices the right operand acts
 * first. Vector, quaternion and colour comparisons allow a tolerance, whereas Vector2Int compares
 * exactly.
 */
#pragma once
// Small value types for positions, rotations, colours and rectangles.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace engine {

// It is subnormal, so adding it to an ordinary value such as 1 changes nothing; the tolerance
// tests below use larger limits of their own.
inline constexpr float kEpsilon = 1.401298e-45f;  // the smallest positive float, as the engine's epsilon
inline constexpr float kDeg2Rad = 0.017453292519943295f;
inline constexpr float kRad2Deg = 57.29577951308232f;

struct Vector2 {
  float x = 0, y = 0;
  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
  static constexpr Vector2 zero() { return {0, 0}; }
  static constexpr Vector2 one() { return {1, 1}; }
  constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vector2 operator-() const { return {-x, -y}; }
  constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
  Vector2& operator+=(Vector2 o) { x += o.x; y += o.y; return *this; }
  Vector2& operator-=(Vector2 o) { x -= o.x; y -= o.y; return *this; }
  float sqrMagnitude() const { return x * x + y * y; }
  float magnitude() const { return std::sqrt(sqrMagnitude()); }
  // Lengths up to 1e-5 give the zero vector instead of a division by almost nothing, so a caller
  // can't assume length 1. For (3, 4) the length is 5 and the result (0.6, 0.8).
  Vector2 normalized() const {
    float m = magnitude();
    return m > 1e-5f ? Vector2{x / m, y / m} : Vector2{};
  }
  static float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
  static float Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
  // Unsigned angle in degrees, 0..180.
  static float Angle(Vector2 from, Vector2 to) {
    float denom = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    // A zero vector has no direction, so the angle is reported as 0 instead of dividing by zero.
    if (denom < 1e-15f) return 0.0f;
    // Rounding can push the cosine of parallel vectors just past 1, where acos would return NaN.
    // For (1, 0) and (0, 2) it is 0 / 2 = 0, which gives 90 degrees.
    float d = std::clamp(Dot(from, to) / denom, -1.0f, 1.0f);
    return std::acos(d) * kRad2Deg;
  }
  static Vector2 Lerp(Vector2 a, Vector2 b, float t) {
    // Limiting t prevents extrapolation: from (0, 0) to (10, 20), t = 0.25 gives (2.5, 5) and t =
    // 3 gives the end point.
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
  }
  // Approximate equality, as the engine's vector comparison.
  bool operator==(Vector2 o) const { return (*this - o).sqrMagnitude() < 9.99999944e-11f; }
  bool operator!=(Vector2 o) const { return !(*this == o); }
};
inline constexpr Vector2 operator*(float s, Vector2 v) { return v * s; }

struct Vector3 {
  float x = 0, y = 0, z = 0;
  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
  constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0) {}
  static constexpr Vector3 zero() { return {0, 0, 0}; }
  static constexpr Vector3 one() { return {1, 1, 1}; }
  // Implicit, like the constructor from Vector2, so z can vanish without a cast: (1, 2, 3) passed
  // through Vector2 comes back as (1, 2, 0).
  constexpr operator Vector2() const { return {x, y}; }
  constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vector3 operator-() const { return {-x, -y, -z}; }
  constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vector3& operator+=(Vector3 o) { x += o.x; y += o.y; z += o.z; return *this; }
  Vector3& operator-=(Vector3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  float sqrMagnitude() const { return x * x + y * y + z * z; }
  float magnitude() const { return std::sqrt(sqrMagnitude()); }
  Vector3 normalized() const {
    float m = magnitude();
    return m > 1e-5f ? Vector3{x / m, y / m, z / m} : Vector3{};
  }
  static float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  // Order matters, as swapping the operands flips the sign: (1, 0, 0) with (0, 1, 0) gives (0, 0,
  // 1).
  static Vector3 Cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static float Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
  static Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static Vector3 Lerp(Vector3 a, Vector3 b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return a + (b - a) * t;
  }
  // True when the points are closer than about 1e-5. It isn't transitive, since a chain of near
  // points can drift apart, so it doesn't suit hashing or detecting tiny changes.
  bool operator==(Vector3 o) const { return (*this - o).sqrMagnitude() < 9.99999944e-11f; }
  bool operator!=(Vector3 o) const { return !(*this == o); }
};
inline constexpr Vector3 operator*(float s, Vector3 v) { return v * s; }

struct Vector2Int {
  int32_t x = 0, y = 0;
  constexpr Vector2Int() = default;
  constexpr Vector2Int(int32_t x_, int32_t y_) : x(x_), y(y_) {}
  constexpr Vector2Int operator+(Vector2Int o) const { return {x + o.x, y + o.y}; }
  constexpr Vector2Int operator-(Vector2Int o) const { return {x - o.x, y - o.y}; }
  constexpr bool operator==(const Vector2Int&) const = default;
};

// Expected to have unit length: Inverse, the rotation of vectors and the comparison all rely on
// it, and none of them normalises.
struct Quaternion {
  float x = 0, y = 0, z = 0, w = 1;
  static constexpr Quaternion identity() { return {0, 0, 0, 1}; }
  // Z-X-Y rotation order from Euler angles in degrees.
  static Quaternion Euler(float ex, float ey, float ez) {
    // Quaternions hold half angles, hence the 0.5. A turn of 90 degrees about z uses 45, giving z
    // = w = 0.7071 and x = y = 0.
    float cx = std::cos(ex * kDeg2Rad * 0.5f), sx = std::sin(ex * kDeg2Rad * 0.5f);
    float cy = std::cos(ey * kDeg2Rad * 0.5f), sy = std::sin(ey * kDeg2Rad * 0.5f);
    float cz = std::cos(ez * kDeg2Rad * 0.5f), sz = std::sin(ez * kDeg2Rad * 0.5f);
    Quaternion q;
    // This is the product of the y, x and z turns written out, so z is applied to a vector first,
    // then x, then y.
    q.w = cy * cx * cz + sy * sx * sz;
    q.x = cy * sx * cz + sy * cx * sz;
    q.y = sy * cx * cz - cy * sx * sz;
    q.z = cy * cx * sz - sy * sx * cz;
    return q;
  }
  static Quaternion Euler(Vector3 e) { return Euler(e.x, e.y, e.z); }
  Vector3 eulerAngles() const {
    // Inverse of Euler() for the Z-X-Y order.
    float sinx = 2.0f * (w * x - y * z);
    // Rounding may carry the sine slightly outside -1..1, and asin would then return NaN.
    sinx = std::clamp(sinx, -1.0f, 1.0f);
    // asin only covers -90..90, so a larger x angle returns as an equivalent triple: Euler(120, 0,
    // 0) reads back as about (60, 180, 180).
    float ex = std::asin(sinx);
    float ey = std::atan2(2.0f * (w * y + x * z), 1.0f - 2.0f * (x * x + y * y));
    float ez = std::atan2(2.0f * (w * z + x * y), 1.0f - 2.0f * (x * x + z * z));
    // Brings an angle into the positive turn, so -90 becomes 270.
    auto wrap = [](float deg) {
      deg = std::fmod(deg, 360.0f);
      return deg < 0 ? deg + 360.0f : deg;
    };
    return {wrap(ex * kRad2Deg), wrap(ey * kRad2Deg), wrap(ez * kRad2Deg)};
  }
  Quaternion operator*(const Quaternion& r) const {
    return {w * r.x + x * r.w + y * r.z - z * r.y, w * r.y + y * r.w + z * r.x - x * r.z,
            w * r.z + z * r.w + x * r.y - y * r.x, w * r.w - x * r.x - y * r.y - z * r.z};
  }
  // Rotates v without building a matrix, through t = 2(u x v) and v + wt + u x t. For 90 degrees
  // about z and v = (1, 0, 0), t is (0, 1.414, 0), the last two terms are (0, 1, 0) and (-1, 0,
  // 0), and the sum is (0, 1, 0).
  Vector3 operator*(Vector3 v) const {
    Vector3 u{x, y, z};
    Vector3 t = Vector3::Cross(u, v) * 2.0f;
    return v + t * w + Vector3::Cross(u, t);
  }
  // The conjugate, which equals the inverse only at unit length.
  Quaternion Inverse() const { return {-x, -y, -z, w}; }
  bool operator==(const Quaternion& o) const {
    float dot = x * o.x + y * o.y + z * o.z + w * o.w;
    // Both signs pass because q and -q describe the same rotation.
    return dot > 0.999999f || dot < -0.999999f;
  }
};

struct Matrix4x4 {
  // Column-major: m[col][row].
  float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  static Matrix4x4 identity() { return {}; }
  // Scales first, then rotates, then translates: each of the first three columns is a rotated axis
  // times its scale, and the fourth is the position.
  static Matrix4x4 TRS(Vector3 t, Quaternion r, Vector3 s) {
    Matrix4x4 out;
    Vector3 cx = r * Vector3{1, 0, 0} * s.x;
    Vector3 cy = r * Vector3{0, 1, 0} * s.y;
    Vector3 cz = r * Vector3{0, 0, 1} * s.z;
    out.m[0][0] = cx.x; out.m[0][1] = cx.y; out.m[0][2] = cx.z; out.m[0][3] = 0;
    out.m[1][0] = cy.x; out.m[1][1] = cy.y; out.m[1][2] = cy.z; out.m[1][3] = 0;
    out.m[2][0] = cz.x; out.m[2][1] = cz.y; out.m[2][2] = cz.z; out.m[2][3] = 0;
    out.m[3][0] = t.x; out.m[3][1] = t.y; out.m[3][2] = t.z; out.m[3][3] = 1;
    return out;
  }
  Vector3 GetColumn3(int c) const { return {m[c][0], m[c][1], m[c][2]}; }
  // Treats p as having a fourth coordinate of 1, so the translation applies. The bottom row is
  // ignored, which suits affine matrices but not projections.
  Vector3 MultiplyPoint(Vector3 p) const {
    return {m[0][0] * p.x + m[1][0] * p.y + m[2][0] * p.z + m[3][0],
            m[0][1] * p.x + m[1][1] * p.y + m[2][1] * p.z + m[3][1],
            m[0][2] * p.x + m[1][2] * p.y + m[2][2] * p.z + m[3][2]};
  }
  Matrix4x4 operator*(const Matrix4x4& o) const {
    Matrix4x4 r;
    for (int c = 0; c < 4; ++c)
      for (int row = 0; row < 4; ++row) {
        float s = 0;
        // Row of the left matrix times column of the right one, so parent * local takes a point
        // through local first.
        for (int k = 0; k < 4; ++k) s += m[k][row] * o.m[c][k];
        r.m[c][row] = s;
      }
    return r;
  }
  Matrix4x4 Inverse() const;
};

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }
  // Maps 0..255 onto 0..1, so 51 becomes 0.2.
  static constexpr Color FromBytes(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
  }
  static Color Lerp(Color x, Color y, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
  }
  bool operator==(const Color& o) const {
    return std::fabs(r - o.r) < 1e-5f && std::fabs(g - o.g) < 1e-5f && std::fabs(b - o.b) < 1e-5f &&
           std::fabs(a - o.a) < 1e-5f;
  }
};

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  float xMin() const { return x; }
  float yMin() const { return y; }
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  Vector2 size() const { return {width, height}; }
  // The minimum edges are inside and the maximum edges outside, so adjoining rectangles don't both
  // claim a shared edge. With x = 0 and width = 10, 0 is in and 10 is out; a zero or negative size
  // contains nothing.
  bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
};

}  // namespace engine
