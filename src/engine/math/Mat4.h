/*
 * Declares the 4x4 float matrix used for view, projection and model transforms. The static create
 * functions fill a matrix the caller supplies. Member operations change the matrix in place, and
 * each get variant returns a changed copy instead. multiply, rotate, scale and translate compose
 * onto the matrix already held, and transformPoint and transformVector apply it to Vec3 and Vec4
 * values.
 */
#pragma once

#include "Quaternion.h"
#include "Vec3.h"
#include "Vec4.h"

namespace engine {

// 4x4 float matrix, column-major (m[column * 4 + row]) as OpenGL expects.
// rotate/scale/translate post-multiply: M := M * R.
class Mat4 {
public:
    // Column-major, so the element at row r and column c is m[c * 4 + r]; getTranslation reads the
    // last column from m[12], m[13] and m[14].
    float m[16];

    Mat4();
    Mat4(float m11, float m12, float m13, float m14, float m21, float m22, float m23, float m24, float m31, float m32,
         float m33, float m34, float m41, float m42, float m43, float m44);

    static const Mat4 IDENTITY;
    static const Mat4 ZERO;

    static void createLookAt(const Vec3& eye, const Vec3& target, const Vec3& up, Mat4* dst);
    static void createPerspective(float fieldOfViewDegrees, float aspectRatio, float zNear, float zFar, Mat4* dst);
    static void createScale(const Vec3& scale, Mat4* dst);
    static void createRotation(const Quaternion& q, Mat4* dst);
    static void createRotation(const Vec3& axis, float angle, Mat4* dst);
    static void createRotationX(float angle, Mat4* dst);
    static void createRotationZ(float angle, Mat4* dst);
    static void createTranslation(const Vec3& translation, Mat4* dst);

    void setIdentity();
    bool isIdentity() const;
    // Inverts in place; false (and unchanged) when the matrix is singular.
    bool inverse();
    Mat4 getInversed() const;
    void transpose();
    Mat4 getTransposed() const;

    // The whole product is built in a temporary before it is assigned, so other may be this matrix
    // itself.
    void multiply(const Mat4& other) { *this = *this * other; }
    void rotate(const Quaternion& q);
    void rotate(const Vec3& axis, float angle);
    void rotateZ(float angle);
    void scale(float value);
    void scale(const Vec3& s);
    void translate(const Vec3& t);

    // Points use w = 1, vectors w = 0.
    void transformPoint(Vec3* point) const { transformPoint(*point, point); }
    void transformPoint(const Vec3& point, Vec3* dst) const;
    Vec3 transformPoint(const Vec3& point) const;
    // The same Vec3 is passed as both source and destination, so the two-argument overload gets
    // aliased arguments.
    void transformVector(Vec3* vector) const { transformVector(*vector, vector); }
    void transformVector(const Vec3& vector, Vec3* dst) const;
    void transformVector(Vec4* vector) const;
    Vec4 transformVector(const Vec4& vector) const;

    Vec3 getTranslation() const { return {m[12], m[13], m[14]}; }

    Mat4 operator*(const Mat4& other) const;
    Vec4 operator*(const Vec4& v) const { return transformVector(v); }
    bool operator==(const Mat4& other) const;
};

} // namespace engine
