/*
 * Defines plain value types whose defaults are neutral: zero vectors, no rotation, opaque white
 * and the identity matrix. Short operations are inline, and those needing no square root are
 * mostly constexpr; the longer rotation and matrix work is only declared. Angles enter and leave
 * in degrees and are converted to radians inside. Vectors feed quaternions, quaternions feed
 * Mat4::TRS, and both Quat and Mat4 apply the right-hand factor of a product first.
 */
#pragma once
// Small vector, quaternion and matrix types. Y is up, +Z is forward and +X is right; a positive yaw
// turns right and a positive pitch tilts down.
#include <cmath>

namespace unseen {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDegToRad = kPi / 180.0f;
constexpr float kRadToDeg = 180.0f / kPi;

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr bool operator==(const Vec2&) const = default;
    // Spares the square root when only comparing lengths: for a range of 5, compare with 25.
    constexpr float sqrMagnitude() const { return x * x + y * y; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vec3& operator-=(Vec3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    Vec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    // Compares components exactly, with no tolerance, so values reached by different calculations
    // may differ in the last bit.
    constexpr bool operator==(const Vec3&) const = default;
    constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    Vec3 normalized() const {
        float m = magnitude();
        // A vector of length 0.00001 or less becomes zero instead of being divided by almost
        // nothing. LookRotation relies on this zero result to spot a missing direction. (0, 3, 4)
        // gives (0, 0.6, 0.8).
        return m > 1e-5f ? *this / m : Vec3{};
    }
    static constexpr Vec3 zero() { return {0, 0, 0}; }
    static constexpr Vec3 one() { return {1, 1, 1}; }
    static constexpr Vec3 up() { return {0, 1, 0}; }
    static constexpr Vec3 right() { return {1, 0, 0}; }
    static constexpr Vec3 forward() { return {0, 0, 1}; }
};

constexpr Vec3 operator*(float s, Vec3 v) { return v * s; }
constexpr float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// Order matters, since swapping the arguments negates the result. Cross(up, forward) is right: (1
// * 1 - 0 * 0, 0, 0).
constexpr Vec3 Cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float Distance(Vec3 a, Vec3 b) { return (a - b).magnitude(); }
constexpr Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
// `t` isn't clamped, unlike in LerpF, so 1.5 goes half the distance past b.
constexpr Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }

struct Quat {
    float x = 0, y = 0, z = 0, w = 1;
    constexpr Quat() = default;
    constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    // Tells q from -q although both are the same rotation; AngleBetween compares the rotations
    // themselves.
    constexpr bool operator==(const Quat&) const = default;

    static constexpr Quat identity() { return {}; }
    static Quat AngleAxis(float degrees, Vec3 axis);
    // Applied as roll (z), then pitch (x), then yaw (y), all in degrees.
    static Quat Euler(float pitch, float yaw, float roll);
    // Takes x as pitch, y as yaw and z as roll, the layout eulerAngles() returns.
    static Quat Euler(Vec3 e) { return Euler(e.x, e.y, e.z); }
    static Quat LookRotation(Vec3 forward, Vec3 up = Vec3::up());
    Vec3 eulerAngles() const;  // degrees, each in [0, 360)

    // In a * b, b turns first and a second, so the order can't be swapped freely.
    Quat operator*(const Quat& q) const {
        return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y - x * q.z + y * q.w + z * q.x,
                w * q.z + x * q.y - y * q.x + z * q.w, w * q.w - x * q.x - y * q.y - z * q.z};
    }
    // Gives the result of q * v * conjugate(q) with two cross products, for unit quaternions. A 90
    // degree yaw on (0, 0, 1) has t = (1.4142, 0, 0); t * w adds (1, 0, 0), Cross(u, t) adds (0,
    // 0, -1), and the sum is (1, 0, 0).
    Vec3 operator*(Vec3 v) const {
        Vec3 u{x, y, z};
        Vec3 t = Cross(u, v) * 2.0f;
        return v + t * w + Cross(u, t);
    }
    Quat conjugate() const { return {-x, -y, -z, w}; }
    // The conjugate equals the inverse only at unit length; normalize first if the quaternion may
    // have drifted.
    Quat inverse() const { return conjugate(); }
    Quat normalized() const;
};

Quat Slerp(Quat a, Quat b, float t);
float AngleBetween(Quat a, Quat b);  // degrees

struct Color {
    // Components use 1 as full intensity and aren't clamped here.
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color&) const = default;
};

// Column-major 4x4 matrix, as OpenGL reads it.
struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // The column picks a group of four floats, so at(0, 3), the x translation, is m[12]. Both
    // indices must be 0 to 3; nothing checks them.
    float& at(int row, int col) { return m[col * 4 + row]; }
    float at(int row, int col) const { return m[col * 4 + row]; }
    Mat4 operator*(const Mat4& o) const;
    Vec3 transformPoint(Vec3 p) const;
    Vec3 transformVector(Vec3 v) const;
    static Mat4 TRS(Vec3 t, Quat r, Vec3 s);
    static Mat4 Perspective(float fovYDegrees, float aspect, float zNear, float zFar);
    Mat4 inverse() const;
};

// Expects lo <= hi. A NaN fails both comparisons and comes back unchanged.
inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
inline float LerpF(float a, float b, float t) { return a + (b - a) * Clamp01(t); }

}  // namespace unseen
