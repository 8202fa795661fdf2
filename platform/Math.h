// Small vector and quaternion math for the scene model: left-handed, y up, angles in degrees
// at the interface. Euler angles compose as R_y * R_x * R_z (z is applied first, then x, then y).
// Value types only; nothing here allocates.
#pragma once

#include <cmath>

namespace stardrift {

struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    friend constexpr bool operator==(const Vec3&, const Vec3&) = default;
    constexpr Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    // Component-wise product (scales).
    constexpr Vec3 Scaled(const Vec3& o) const { return {x * o.x, y * o.y, z * o.z}; }
};

inline constexpr float Dot(const Vec3& a, const Vec3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline constexpr Vec3 Cross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float Length(const Vec3& v) {
    return std::sqrt(Dot(v, v));
}

inline constexpr float kDegToRad = 0.017453292519943295f;
inline constexpr float kRadToDeg = 57.29577951308232f;

struct Quat {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    static constexpr Quat Identity() { return {}; }

    // Rotation by angleDeg about a unit axis.
    static Quat AngleAxis(float angleDeg, const Vec3& axis) {
        const float half = angleDeg * kDegToRad * 0.5f;
        const float s = std::sin(half);
        return {axis.x * s, axis.y * s, axis.z * s, std::cos(half)};
    }

    // R_y(y) * R_x(x) * R_z(z), degrees.
    static Quat Euler(float xDeg, float yDeg, float zDeg) {
        return AngleAxis(yDeg, {0, 1, 0}) * AngleAxis(xDeg, {1, 0, 0}) * AngleAxis(zDeg, {0, 0, 1});
    }
    static Quat Euler(const Vec3& deg) { return Euler(deg.x, deg.y, deg.z); }

    constexpr Quat operator*(const Quat& q) const {
        return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y - x * q.z + y * q.w + z * q.x,
                w * q.z + x * q.y - y * q.x + z * q.w, w * q.w - x * q.x - y * q.y - z * q.z};
    }

    // Rotates v by this (unit) quaternion.
    constexpr Vec3 operator*(const Vec3& v) const {
        const Vec3 u{x, y, z};
        const Vec3 t = Cross(u, v) * 2.0f;
        return v + t * w + Cross(u, t);
    }

    // The rotation that turns +z to forward and keeps +y as near to up as it can. A zero or
    // vertical forward (parallel to up) gives the identity rather than NaN.
    static Quat LookRotation(const Vec3& forward, const Vec3& up = {0, 1, 0}) {
        const float fl = Length(forward);
        const Vec3 f = fl > 0.0f ? forward * (1.0f / fl) : Vec3{0, 0, 1};
        Vec3 r = Cross(up, f);
        const float rl = Length(r);
        if (!(rl > 1e-6f)) {
            return Identity();
        }
        r = r * (1.0f / rl);
        const Vec3 u = Cross(f, r);
        // Columns r, u, f of the rotation matrix, to a quaternion.
        const float trace = r.x + u.y + f.z;
        Quat q;
        if (trace > 0.0f) {
            const float s = std::sqrt(trace + 1.0f) * 2.0f;
            q = {(u.z - f.y) / s, (f.x - r.z) / s, (r.y - u.x) / s, 0.25f * s};
        } else if (r.x > u.y && r.x > f.z) {
            const float s = std::sqrt(1.0f + r.x - u.y - f.z) * 2.0f;
            q = {0.25f * s, (u.x + r.y) / s, (f.x + r.z) / s, (u.z - f.y) / s};
        } else if (u.y > f.z) {
            const float s = std::sqrt(1.0f + u.y - r.x - f.z) * 2.0f;
            q = {(u.x + r.y) / s, 0.25f * s, (f.y + u.z) / s, (f.x - r.z) / s};
        } else {
            const float s = std::sqrt(1.0f + f.z - r.x - u.y) * 2.0f;
            q = {(f.x + r.z) / s, (f.y + u.z) / s, 0.25f * s, (r.y - u.x) / s};
        }
        return q.Normalized();
    }

    constexpr Quat Inverse() const { return {-x, -y, -z, w}; } // unit quaternions only

    Quat Normalized() const {
        const float n = std::sqrt(x * x + y * y + z * z + w * w);
        return n > 0.0f ? Quat{x / n, y / n, z / n, w / n} : Identity();
    }
};

} // namespace stardrift
