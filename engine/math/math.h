// Small value types for 2D/3D math: vectors, quaternions, 4x4 matrices, colours and rectangles.
//
// Conventions (shared by the whole engine):
//  - Left-handed world space: +x right, +y up, +z forward (into the screen).
//  - Angles given in degrees at the API, radians inside.
//  - Euler angles apply z first, then x, then y (roll, pitch, yaw), i.e. q = yaw * pitch * roll.
//  - Matrix4x4 is column-major (m[column][row]) so it can be handed to OpenGL as is;
//    points are column vectors: p' = M * p.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <ostream>

namespace engine {

// Trigonometry here works in radians, so AngleAxis multiplies by kDeg2Rad on the way in, while
// EulerAngles and Angle multiply by kRad2Deg on the way out.
inline constexpr float kDeg2Rad = std::numbers::pi_v<float> / 180.0f;
inline constexpr float kRad2Deg = 180.0f / std::numbers::pi_v<float>;

inline float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
// A t outside [0, 1] is clamped: Lerp(2, 10, 0.25) gives 4 and Lerp(2, 10, 1.5) gives 10, where
// LerpUnclamped gives 14. Rounding in b - a means that t = 1 need not return b bit for bit.
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
// The a == b test keeps an empty range from dividing by zero. A reversed range works too:
// InverseLerp(20, 10, 15) is -5 / -10 = 0.5.
inline float InverseLerp(float a, float b, float v) { return a == b ? 0.0f : Clamp01((v - a) / (b - a)); }

struct Vector2 {
  float x = 0, y = 0;
  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vector2 operator-() const { return {-x, -y}; }
  constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
  constexpr Vector2& operator+=(Vector2 o) { x += o.x; y += o.y; return *this; }
  constexpr Vector2& operator-=(Vector2 o) { x -= o.x; y -= o.y; return *this; }
  constexpr Vector2& operator*=(float s) { x *= s; y *= s; return *this; }
  // Exact comparison without a tolerance: values reached by different arithmetic can compare
  // unequal over a single rounding step.
  constexpr bool operator==(const Vector2&) const = default;
  float Magnitude() const { return std::sqrt(x * x + y * y); }
  // Saves the square root when only an ordering is needed; the limit must then be squared too, so
  // "shorter than 5" becomes SqrMagnitude() < 25.
  constexpr float SqrMagnitude() const { return x * x + y * y; }
  // (3, 4) has length 5 and becomes (0.6, 0.8). At a length of 1e-5 or less the result is the zero
  // vector instead of a division by almost nothing, so callers must allow for a result that has no
  // direction.
  Vector2 Normalized() const { float m = Magnitude(); return m > 1e-5f ? *this / m : Vector2{}; }
  static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
  static float Distance(Vector2 a, Vector2 b) { return (a - b).Magnitude(); }
  static Vector2 Lerp(Vector2 a, Vector2 b, float t) { t = Clamp01(t); return a + (b - a) * t; }
  static constexpr Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
  static constexpr Vector2 Zero() { return {0, 0}; }
  static constexpr Vector2 One() { return {1, 1}; }
};
constexpr Vector2 operator*(float s, Vector2 v) { return v * s; }

struct Vector3 {
  float x = 0, y = 0, z = 0;
  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
  // Widening is implicit because it loses nothing, with z set to 0; the conversion back to Vector2
  // is explicit because it drops z.
  constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0) {}  // NOLINT: implicit like the engine's own
  constexpr explicit operator Vector2() const { return {x, y}; }
  constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vector3 operator-() const { return {-x, -y, -z}; }
  constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
  constexpr Vector3& operator+=(Vector3 o) { x += o.x; y += o.y; z += o.z; return *this; }
  constexpr Vector3& operator-=(Vector3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  constexpr Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
  constexpr Vector3& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }
  constexpr bool operator==(const Vector3&) const = default;
  // The index is not range checked: 0 is x, 1 is y and every other value lands on z.
  constexpr float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
  constexpr float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
  float Magnitude() const { return std::sqrt(x * x + y * y + z * z); }
  constexpr float SqrMagnitude() const { return x * x + y * y + z * z; }
  Vector3 Normalized() const { float m = Magnitude(); return m > 1e-5f ? *this / m : Vector3{}; }
  static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  // The order of the operands matters: Right x Up gives Forward, and swapping them gives Back.
  // Parallel inputs or a zero input give the zero vector, so check for that before normalising the
  // result.
  static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static float Distance(Vector3 a, Vector3 b) { return (a - b).Magnitude(); }
  static Vector3 Lerp(Vector3 a, Vector3 b, float t) { t = Clamp01(t); return a + (b - a) * t; }
  static constexpr Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
  static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  // Works on each component separately, so the result may equal neither input: the minimum of (1,
  // 5, 0) and (3, 2, 0) is (1, 2, 0). Bounds::Encapsulate builds its corners this way.
  static Vector3 Min(Vector3 a, Vector3 b) { return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)}; }
  static Vector3 Max(Vector3 a, Vector3 b) { return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)}; }
  static constexpr Vector3 Zero() { return {0, 0, 0}; }
  static constexpr Vector3 One() { return {1, 1, 1}; }
  static constexpr Vector3 Up() { return {0, 1, 0}; }
  static constexpr Vector3 Down() { return {0, -1, 0}; }
  static constexpr Vector3 Right() { return {1, 0, 0}; }
  static constexpr Vector3 Left() { return {-1, 0, 0}; }
  static constexpr Vector3 Forward() { return {0, 0, 1}; }
  static constexpr Vector3 Back() { return {0, 0, -1}; }
};
constexpr Vector3 operator*(float s, Vector3 v) { return v * s; }

struct Vector4 {
  float x = 0, y = 0, z = 0, w = 0;
  constexpr Vector4() = default;
  constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  // Use w = 1 for a position, which picks up a matrix's translation, and w = 0 for a direction,
  // which does not.
  constexpr Vector4(Vector3 v, float w_) : x(v.x), y(v.y), z(v.z), w(w_) {}
  constexpr Vector4 operator+(Vector4 o) const { return {x + o.x, y + o.y, z + o.z, w + o.w}; }
  constexpr Vector4 operator-(Vector4 o) const { return {x - o.x, y - o.y, z - o.z, w - o.w}; }
  constexpr Vector4 operator*(float s) const { return {x * s, y * s, z * s, w * s}; }
  constexpr bool operator==(const Vector4&) const = default;
  // Drops w without dividing by it; after a projection the divide has to come first, as in
  // MultiplyPoint.
  constexpr Vector3 xyz() const { return {x, y, z}; }
};

// Represents a rotation when its length is 1, and the default value is the rotation that changes
// nothing. Products are not renormalised, so rounding builds up over long chains until
// Normalized() is applied.
struct Quaternion {
  float x = 0, y = 0, z = 0, w = 1;
  constexpr Quaternion() = default;
  constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  static constexpr Quaternion Identity() { return {0, 0, 0, 1}; }
  constexpr bool operator==(const Quaternion&) const = default;

  // a * b rotates by b first and then by a, so the operands cannot be swapped in general.
  constexpr Quaternion operator*(Quaternion o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
  }
  constexpr Vector3 operator*(Vector3 v) const {
    // v' = q v q*, expanded.
    Vector3 u{x, y, z};
    // With t = 2(u x v), the sum v + wt + u x t equals the full product for a unit quaternion; any
    // other length would distort the vector. For 90 degrees about Up, Forward gives t = (1.414, 0,
    // 0), and the sum (0, 0, 1) + (1, 0, 0) + (0, 0, -1) is Right.
    Vector3 t = Vector3::Cross(u, v) * 2.0f;
    return v + t * w + Vector3::Cross(u, t);
  }
  // Dividing the conjugate by the squared length makes this a true inverse for lengths other than
  // 1 as well. An all-zero quaternion has no inverse and yields the identity.
  constexpr Quaternion Inverse() const {
    float n = x * x + y * y + z * z + w * w;
    return n > 0 ? Quaternion{-x / n, -y / n, -z / n, w / n} : Identity();
  }
  // Unlike the vector versions, a length near zero falls back to the identity, so the result is
  // still a usable rotation.
  Quaternion Normalized() const {
    float n = std::sqrt(x * x + y * y + z * z + w * w);
    return n > 1e-12f ? Quaternion{x / n, y / n, z / n, w / n} : Identity();
  }
  static constexpr float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

  static Quaternion AngleAxis(float degrees, Vector3 axis) {
    Vector3 a = axis.Normalized();
    // Half the angle, because rotating a vector applies the quaternion on both sides (q v q*). For
    // 90 degrees about Up, both y and w become about 0.7071.
    float h = degrees * kDeg2Rad * 0.5f;
    float s = std::sin(h);
    return {a.x * s, a.y * s, a.z * s, std::cos(h)};
  }
  // Rotation by z degrees about z, then x about x, then y about y.
  static Quaternion Euler(float xDeg, float yDeg, float zDeg) {
    // The rightmost factor acts first, which is what puts z before x before y; reordering the
    // factors changes the result. Positive x pitches downwards: Euler(90, 0, 0) turns Forward into
    // Down.
    return AngleAxis(yDeg, Vector3::Up()) * AngleAxis(xDeg, Vector3::Right()) * AngleAxis(zDeg, Vector3::Forward());
  }
  static Quaternion Euler(Vector3 e) { return Euler(e.x, e.y, e.z); }
  // Euler angles in degrees in [0, 360), inverse of Euler() for the same order.
  Vector3 EulerAngles() const {
    // fmod keeps the sign of its input, so negative angles need the extra turn: -30 stays -30 and
    // becomes 330, while 400 becomes 40.
    auto wrap = [](float d) { d = std::fmod(d, 360.0f); return d < 0 ? d + 360.0f : d; };
    // Sine of the x angle for a unit quaternion built in Euler() order. A pure 30 degree pitch has
    // x = sin 15 and w = cos 15, so this is 2 * sin 15 * cos 15 = 0.5.
    float sinX = 2.0f * (w * x - y * z);
    float ex;
    float ey;
    float ez;
    if (std::fabs(sinX) >= 0.99999f) {
      ex = std::copysign(90.0f, sinX);
      ey = std::atan2(2.0f * (w * y - x * z), 1.0f - 2.0f * (y * y + z * z)) * kRad2Deg;
      ez = 0;
      if (sinX < 0) ey = -ey;
    } else {
      // asin covers only -90 to 90, so angles can come back as a different triple for the same
      // orientation: Euler(120, 0, 0) reads back as about (60, 180, 180). Compare rotations with
      // Angle(), not by their Euler angles.
      ex = std::asin(sinX) * kRad2Deg;
      ey = std::atan2(2.0f * (x * z + w * y), 1.0f - 2.0f * (x * x + y * y)) * kRad2Deg;
      ez = std::atan2(2.0f * (x * y + w * z), 1.0f - 2.0f * (x * x + z * z)) * kRad2Deg;
    }
    return {wrap(ex), wrap(ey), wrap(ez)};
  }
  // A rotation whose forward (+z) looks along `forward` with its up as close to `up` as possible.
  static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::Up());
  static Quaternion Slerp(Quaternion a, Quaternion b, float t);
  static float Angle(Quaternion a, Quaternion b) {
    // q and -q are the same rotation, hence fabs. Rounding can push the dot product slightly above
    // 1, where acos returns NaN, hence min.
    float d = std::min(std::fabs(Dot(a.Normalized(), b.Normalized())), 1.0f);
    // acos is very sensitive to rounding near 1, so nearly equal rotations count as equal; the
    // cut-off lies at roughly 0.16 degrees.
    return d > 1.0f - 1e-6f ? 0.0f : 2.0f * std::acos(d) * kRad2Deg;
  }
};

// Column-major 4x4 matrix: m[c][r].
struct Matrix4x4 {
  // Starts as the identity. Translate and Scale rely on this, since they write only the cells that
  // differ from it.
  float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  static constexpr Matrix4x4 Identity() { return {}; }
  // Arguments are row first, the reverse of the storage order: (0, 3) reads m[3][0], the x
  // translation.
  constexpr float& operator()(int row, int col) { return m[col][row]; }
  constexpr float operator()(int row, int col) const { return m[col][row]; }
  // A * B transforms by B first, then by A. The product is gathered in a separate matrix, so
  // neither operand changes while it is still being read.
  constexpr Matrix4x4 operator*(const Matrix4x4& o) const {
    Matrix4x4 r;
    for (int c = 0; c < 4; ++c)
      for (int rr = 0; rr < 4; ++rr) {
        float s = 0;
        for (int k = 0; k < 4; ++k) s += (*this)(rr, k) * o(k, c);
        r(rr, c) = s;
      }
    return r;
  }
  constexpr Vector4 operator*(Vector4 v) const {
    return {m[0][0] * v.x + m[1][0] * v.y + m[2][0] * v.z + m[3][0] * v.w,
            m[0][1] * v.x + m[1][1] * v.y + m[2][1] * v.z + m[3][1] * v.w,
            m[0][2] * v.x + m[1][2] * v.y + m[2][2] * v.z + m[3][2] * v.w,
            m[0][3] * v.x + m[1][3] * v.y + m[2][3] * v.z + m[3][3] * v.w};
  }
  // Transforms a point (w = 1) with the perspective divide.
  constexpr Vector3 MultiplyPoint(Vector3 p) const {
    Vector4 r = (*this) * Vector4(p, 1.0f);
    // The divide is skipped for w = 1, where it would change nothing, and for w = 0, where there
    // is no finite point; the undivided x, y, z are returned then.
    return r.w != 0 && r.w != 1 ? Vector3{r.x / r.w, r.y / r.w, r.z / r.w} : r.xyz();
  }
  // Affine transform of a point (no divide).
  constexpr Vector3 MultiplyPoint3x4(Vector3 p) const { return ((*this) * Vector4(p, 1.0f)).xyz(); }
  // With w = 0 the translation column drops out, leaving rotation and scale: Translate({5, 0, 0})
  // moves the point (1, 2, 3) to (6, 2, 3) but leaves it unchanged as a vector.
  constexpr Vector3 MultiplyVector(Vector3 v) const { return ((*this) * Vector4(v, 0.0f)).xyz(); }
  // Sixteen floats, one column after another, with the translation at indices 12 to 14. The
  // pointer is into this matrix and must not outlive it.
  const float* Data() const { return &m[0][0]; }

  static Matrix4x4 Translate(Vector3 t) { Matrix4x4 r; r.m[3][0] = t.x; r.m[3][1] = t.y; r.m[3][2] = t.z; return r; }
  static Matrix4x4 Scale(Vector3 s) { Matrix4x4 r; r.m[0][0] = s.x; r.m[1][1] = s.y; r.m[2][2] = s.z; return r; }
  static Matrix4x4 Rotate(Quaternion q);
  static Matrix4x4 TRS(Vector3 t, Quaternion q, Vector3 s);
  Matrix4x4 Inverse() const;
  Matrix4x4 Transpose() const;
  // Left-handed view space looking down +z; clip space z in [-1, 1] (OpenGL).
  static Matrix4x4 Perspective(float fovYDeg, float aspect, float zNear, float zFar);
  static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);
};

struct Color {
  float r = 0, g = 0, b = 0, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
  constexpr bool operator==(const Color&) const = default;
  // Scales alpha along with the colour channels, and nothing is clamped: White() * 0.5f is half
  // transparent grey, and sums can exceed 1.
  constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
  constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  constexpr Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
  // There is no subtraction operator for colours, so y - x is written as y + x * -1. Alpha is
  // blended like the other channels.
  static Color Lerp(Color x, Color y, float t) { t = Clamp01(t); return x + (y + x * -1.0f) * t; }
  static constexpr Color FromBytes(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
  }
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
  static constexpr Color Red() { return {1, 0, 0, 1}; }
  static constexpr Color Green() { return {0, 1, 0, 1}; }
  static constexpr Color Blue() { return {0, 0, 1, 1}; }
  static constexpr Color Yellow() { return {1, 0.92156863f, 0.015686275f, 1}; }
  static constexpr Color Gray() { return {0.5f, 0.5f, 0.5f, 1}; }
  static void RGBToHSV(Color c, float& h, float& s, float& v);
  static Color HSVToRGB(float h, float s, float v);
};

// Axis-aligned rectangle: origin at its minimum corner.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}
  constexpr bool operator==(const Rect&) const = default;
  constexpr float xMin() const { return x; }
  constexpr float yMin() const { return y; }
  constexpr float xMax() const { return x + width; }
  constexpr float yMax() const { return y + height; }
  constexpr Vector2 min() const { return {x, y}; }
  constexpr Vector2 max() const { return {x + width, y + height}; }
  constexpr Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  constexpr Vector2 size() const { return {width, height}; }
  // The minimum edges are inside and the maximum edges outside, so of two rectangles that share an
  // edge only one contains a point on it. A zero or negative size contains nothing.
  constexpr bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
  constexpr bool Overlaps(const Rect& o) const {
    // Strict comparisons, so rectangles that merely touch do not overlap: x ranges 0 to 10 and 10
    // to 20 give false.
    return o.xMax() > x && o.x < xMax() && o.yMax() > y && o.y < yMax();
  }
};

// Axis-aligned box by centre and extents.
struct Bounds {
  Vector3 center;
  Vector3 extents;
  constexpr Bounds() = default;
  // Takes the full size but stores half of it: a size of (2, 4, 6) gives extents of (1, 2, 3).
  constexpr Bounds(Vector3 c, Vector3 size) : center(c), extents(size * 0.5f) {}
  constexpr bool operator==(const Bounds&) const = default;
  constexpr Vector3 size() const { return extents * 2.0f; }
  constexpr Vector3 min() const { return center - extents; }
  constexpr Vector3 max() const { return center + extents; }
  void Encapsulate(Vector3 p) {
    // Both corners are computed before center changes, because min() and max() derive from center
    // and extents. A default Bounds is a point at the origin, not an empty box, so adding (4, 0,
    // 0) to it gives centre (2, 0, 0) and extents (2, 0, 0). Start from the first point if the
    // origin should not count.
    Vector3 lo = Vector3::Min(min(), p), hi = Vector3::Max(max(), p);
    center = (lo + hi) * 0.5f;
    extents = (hi - lo) * 0.5f;
  }
  constexpr bool Contains(Vector3 p) const {
    Vector3 lo = min(), hi = max();
    // Inclusive on both sides, unlike Rect::Contains, so even a box of zero size contains its own
    // centre.
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
  }
};

struct Ray {
  Vector3 origin;
  Vector3 direction;  // unit length
  // d is a distance only while direction has unit length, and nothing here normalises it; a
  // negative d gives a point behind the origin.
  constexpr Vector3 GetPoint(float d) const { return origin + direction * d; }
};

// Ray against an axis-aligned box; returns the entry distance (0 when the origin is inside).
bool IntersectRayBox(const Ray& ray, Vector3 boxMin, Vector3 boxMax, float& distance);

std::ostream& operator<<(std::ostream& os, Vector2 v);
std::ostream& operator<<(std::ostream& os, Vector3 v);
std::ostream& operator<<(std::ostream& os, Quaternion q);
std::ostream& operator<<(std::ostream& os, Color c);

}  // namespace engine
