/*
 * Implements a 4×4 float matrix stored column-major in m: element (row, col) sits at m[col*4+row],
 * with translation in m[12..14]. The factory functions fill a matrix through the row-ordered
 * constructor. rotate, scale and translate build such a matrix and pass it to multiply. inverse
 * builds the inverse from twelve 2×2 minors and leaves the matrix unchanged when it is
 * near-singular.
 */
#include "Mat4.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {
// Identity is symmetric, so its column-major layout equals the row-major one.
constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

const Mat4 Mat4::IDENTITY;
const Mat4 Mat4::ZERO(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);

// A default Mat4 is identity, not zero.
Mat4::Mat4() { setIdentity(); }

// Arguments are given row by row (m<row><column>) and stored column-major.
Mat4::Mat4(float m11, float m12, float m13, float m14, float m21, float m22, float m23, float m24, float m31,
           float m32, float m33, float m34, float m41, float m42, float m43, float m44)
    : m{m11, m21, m31, m41, m12, m22, m32, m42, m13, m23, m33, m43, m14, m24, m34, m44}
{
}

// memcmp compares bits exactly, so -0.0 or tiny rounding makes isIdentity false.
void Mat4::setIdentity() { std::memcpy(m, kIdentity, sizeof(m)); }

bool Mat4::isIdentity() const { return std::memcmp(m, kIdentity, sizeof(m)) == 0; }

// Float ==, so 0.0 equals -0.0 and a NaN element never compares equal.
bool Mat4::operator==(const Mat4& other) const { return std::equal(m, m + 16, other.m); }

void Mat4::createLookAt(const Vec3& eye, const Vec3& target, const Vec3& up, Mat4* dst)
{
    // The z axis points from target to eye, so the view looks down -z; the -axis·eye terms move
    // the eye to the origin. eye must differ from target and up must not be parallel to the view,
    // otherwise a cross product is zero.
    const Vec3 zaxis = (eye - target).getNormalized();
    const Vec3 xaxis = Vec3::cross(up, zaxis).getNormalized();
    const Vec3 yaxis = Vec3::cross(zaxis, xaxis).getNormalized();
    *dst = Mat4(xaxis.x, xaxis.y, xaxis.z, -xaxis.dot(eye), yaxis.x, yaxis.y, yaxis.z, -yaxis.dot(eye), zaxis.x,
                zaxis.y, zaxis.z, -zaxis.dot(eye), 0, 0, 0, 1);
}

void Mat4::createPerspective(float fieldOfViewDegrees, float aspectRatio, float zNear, float zFar, Mat4* dst)
{
    // f is the cotangent of half the field of view: 90 degrees gives f = 1. depth is negative when
    // near < far, which maps z = -zNear to -1 and z = -zFar to +1 in clip depth.
    const float f = 1.0f / std::tan(degreesToRadians(fieldOfViewDegrees) * 0.5f);
    const float depth = zNear - zFar;
    *dst = Mat4(f / aspectRatio, 0, 0, 0, 0, f, 0, 0, 0, 0, (zFar + zNear) / depth, 2.0f * zFar * zNear / depth, 0, 0,
                -1, 0);
}

void Mat4::createScale(const Vec3& scale, Mat4* dst)
{
    *dst = Mat4(scale.x, 0, 0, 0, 0, scale.y, 0, 0, 0, 0, scale.z, 0, 0, 0, 0, 1);
}

void Mat4::createRotation(const Quaternion& q, Mat4* dst)
{
    // Quaternion-to-matrix form with doubled components; it is a pure rotation only for a unit
    // quaternion.
    const float x2 = q.x + q.x, y2 = q.y + q.y, z2 = q.z + q.z;
    const float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
    const float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
    const float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
    *dst = Mat4(1 - yy - zz, xy - wz, xz + wy, 0, xy + wz, 1 - xx - zz, yz - wx, 0, xz - wy, yz + wx, 1 - xx - yy, 0,
                0, 0, 0, 1);
}

void Mat4::createRotation(const Vec3& axis, float angle, Mat4* dst)
{
    createRotation(Quaternion(axis, angle), dst);
}

void Mat4::createRotationX(float angle, Mat4* dst) { createRotation(Vec3::UNIT_X, angle, dst); }
void Mat4::createRotationZ(float angle, Mat4* dst) { createRotation(Vec3::UNIT_Z, angle, dst); }

void Mat4::createTranslation(const Vec3& t, Mat4* dst)
{
    *dst = Mat4(1, 0, 0, t.x, 0, 1, 0, t.y, 0, 0, 1, t.z, 0, 0, 0, 1);
}

Mat4 Mat4::operator*(const Mat4& o) const
{
    // Starting from ZERO skips the identity setup; each element is overwritten below.
    Mat4 r = ZERO;
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += m[k * 4 + row] * o.m[col * 4 + k];
            r.m[col * 4 + row] = sum;
        }
    return r;
}

namespace {

// The 2x2 minors of the upper two and lower two rows, of which the inverse is made.
struct Minors {
    // The a minors come from m[0..7], the first two stored columns, and the b minors from
    // m[8..15]; the determinant expands along these pairs.
    float a0, a1, a2, a3, a4, a5;
    float b0, b1, b2, b3, b4, b5;

    explicit Minors(const float* m)
        : a0(m[0] * m[5] - m[1] * m[4]), a1(m[0] * m[6] - m[2] * m[4]), a2(m[0] * m[7] - m[3] * m[4]),
          a3(m[1] * m[6] - m[2] * m[5]), a4(m[1] * m[7] - m[3] * m[5]), a5(m[2] * m[7] - m[3] * m[6]),
          b0(m[8] * m[13] - m[9] * m[12]), b1(m[8] * m[14] - m[10] * m[12]), b2(m[8] * m[15] - m[11] * m[12]),
          b3(m[9] * m[14] - m[10] * m[13]), b4(m[9] * m[15] - m[11] * m[13]), b5(m[10] * m[15] - m[11] * m[14])
    {
    }

    float determinant() const { return a0 * b5 - a1 * b4 + a2 * b3 + a3 * b2 - a4 * b1 + a5 * b0; }
};

} // namespace

bool Mat4::inverse()
{
    const Minors k(m);
    const float det = k.determinant();
    // Near-singular input returns false and leaves the matrix untouched.
    if (std::fabs(det) <= MATH_TOLERANCE)
        return false;

    Mat4 inv;
    inv.m[0] = m[5] * k.b5 - m[6] * k.b4 + m[7] * k.b3;
    inv.m[1] = -m[1] * k.b5 + m[2] * k.b4 - m[3] * k.b3;
    inv.m[2] = m[13] * k.a5 - m[14] * k.a4 + m[15] * k.a3;
    inv.m[3] = -m[9] * k.a5 + m[10] * k.a4 - m[11] * k.a3;
    inv.m[4] = -m[4] * k.b5 + m[6] * k.b2 - m[7] * k.b1;
    inv.m[5] = m[0] * k.b5 - m[2] * k.b2 + m[3] * k.b1;
    inv.m[6] = -m[12] * k.a5 + m[14] * k.a2 - m[15] * k.a1;
    inv.m[7] = m[8] * k.a5 - m[10] * k.a2 + m[11] * k.a1;
    inv.m[8] = m[4] * k.b4 - m[5] * k.b2 + m[7] * k.b0;
    inv.m[9] = -m[0] * k.b4 + m[1] * k.b2 - m[3] * k.b0;
    inv.m[10] = m[12] * k.a4 - m[13] * k.a2 + m[15] * k.a0;
    inv.m[11] = -m[8] * k.a4 + m[9] * k.a2 - m[11] * k.a0;
    inv.m[12] = -m[4] * k.b3 + m[5] * k.b1 - m[6] * k.b0;
    inv.m[13] = m[0] * k.b3 - m[1] * k.b1 + m[2] * k.b0;
    inv.m[14] = -m[12] * k.a3 + m[13] * k.a1 - m[14] * k.a0;
    inv.m[15] = m[8] * k.a3 - m[9] * k.a1 + m[10] * k.a0;
    // The adjugate is scaled by 1/det once at the end.
    const float invDet = 1.0f / det;
    for (float& value : inv.m)
        value *= invDet;
    *this = inv;
    return true;
}

Mat4 Mat4::getInversed() const
{
    Mat4 r(*this);
    // A failed inversion is ignored, so a singular input comes back as an unchanged copy.
    r.inverse();
    return r;
}

void Mat4::transpose()
{
    // col starts at row+1, so each off-diagonal pair is swapped once and not swapped back.
    for (int row = 0; row < 4; ++row)
        for (int col = row + 1; col < 4; ++col)
            std::swap(m[col * 4 + row], m[row * 4 + col]);
}

Mat4 Mat4::getTransposed() const
{
    Mat4 r(*this);
    r.transpose();
    return r;
}

void Mat4::rotate(const Quaternion& q)
{
    Mat4 r;
    createRotation(q, &r);
    multiply(r);
}

void Mat4::rotate(const Vec3& axis, float angle)
{
    Mat4 r;
    createRotation(axis, angle, &r);
    multiply(r);
}

void Mat4::rotateZ(float angle) { rotate(Vec3::UNIT_Z, angle); }

// Uniform scale, the same factor on all three axes.
void Mat4::scale(float value) { scale(Vec3(value, value, value)); }

void Mat4::scale(const Vec3& s)
{
    Mat4 r;
    createScale(s, &r);
    multiply(r);
}

void Mat4::translate(const Vec3& t)
{
    Mat4 r;
    createTranslation(t, &r);
    multiply(r);
}

void Mat4::transformPoint(const Vec3& p, Vec3* dst) const
{
    *dst = Vec3(m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
                m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]);
}

Vec3 Mat4::transformPoint(const Vec3& point) const
{
    Vec3 r;
    transformPoint(point, &r);
    return r;
}

void Mat4::transformVector(const Vec3& v, Vec3* dst) const
{
    *dst = Vec3(m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
                m[2] * v.x + m[6] * v.y + m[10] * v.z);
}

// Goes through the returning overload, which reads all of v before it is overwritten.
void Mat4::transformVector(Vec4* v) const { *v = transformVector(*v); }

Vec4 Mat4::transformVector(const Vec4& v) const
{
    // Full product including the w row, so projective matrices change w too.
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12] * v.w, m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13] * v.w,
            m[2] * v.x + m[6] * v.y + m[10] * v.z + m[14] * v.w, m[3] * v.x + m[7] * v.y + m[11] * v.z + m[15] * v.w};
}

} // namespace engine
