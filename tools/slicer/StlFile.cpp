/*
 * Reads a binary STL into triangles, rejecting any file whose length does not match its triangle
 * count or that holds non-finite coordinates, and finds the model's top height. The facet normals
 * and attribute bytes are skipped.
 */
#include "StlFile.h"

#include "SlicerError.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

namespace rarorara {

namespace {

// A record is a 12-byte normal, three 12-byte vertices and 2 attribute bytes.
constexpr size_t kHeaderSize = 80;
constexpr size_t kCountSize = 4;
constexpr size_t kTriangleSize = 50;

float readFloatLE(const unsigned char* bytes)
{
    // Bytes are assembled least significant first, so the result does not depend on the host's
    // byte order.
    const uint32_t bits = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
                          uint32_t(bytes[3]) << 24;
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

} // namespace

std::vector<Triangle> readBinaryStl(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw SlicerError("cannot open the STL file " + path);
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad() || bytes.size() < kHeaderSize + kCountSize)
        throw SlicerError("STL file " + path + " is too short");
    const unsigned char* countBytes = bytes.data() + kHeaderSize;
    // Widened to 64 bits so count * 50 cannot overflow.
    const uint64_t count = uint64_t(countBytes[0]) | uint64_t(countBytes[1]) << 8 | uint64_t(countBytes[2]) << 16 |
                           uint64_t(countBytes[3]) << 24;
    // An exact match, so ASCII, truncated or padded files fail; two triangles need exactly 84 +
    // 100 = 184 bytes.
    if (bytes.size() != kHeaderSize + kCountSize + count * kTriangleSize)
        throw SlicerError("STL file " + path + " is not a binary STL of " + std::to_string(count) + " triangles");

    std::vector<Triangle> triangles(count);
    for (uint64_t i = 0; i < count; ++i) {
        const unsigned char* record = countBytes + kCountSize + i * kTriangleSize + 12;  // past the normal
        for (int v = 0; v < 3; ++v) {
            engine::Vec3& vertex = triangles[i][v];
            vertex = {readFloatLE(record + 12 * v), readFloatLE(record + 12 * v + 4), readFloatLE(record + 12 * v + 8)};
            if (!std::isfinite(vertex.x) || !std::isfinite(vertex.y) || !std::isfinite(vertex.z))
                throw SlicerError("STL file " + path + " holds a coordinate that is not a number");
        }
    }
    return triangles;
}

float highestPoint(const std::vector<Triangle>& triangles)
{
    // Starting at 0 yields 0 for an empty model or one lying wholly below the plate.
    float top = 0.0f;
    for (const Triangle& triangle : triangles)
        for (const engine::Vec3& v : triangle)
            top = std::max(top, v.z);
    return top;
}

} // namespace rarorara
