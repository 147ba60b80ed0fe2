// STL reading: ASCII and binary cubes, binary files whose header says "solid", welding, bad files.
#include "geometry/StlLoader.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <set>
#include <sstream>
#include <utility>

using engine::Vec3;

namespace {

using Triangle = std::array<Vec3, 3>;

// Builds a closed 10 mm cube from its 8 corners. Each of the 6 quads lists its corners
// counter-clockwise as seen from outside, so the two faces that share an edge walk it once in each
// direction.
std::vector<Triangle> cubeTriangles()
{
    const std::array<Vec3, 8> c = {Vec3(0, 0, 0),  Vec3(10, 0, 0), Vec3(10, 10, 0), Vec3(0, 10, 0),
                                   Vec3(0, 0, 10), Vec3(10, 0, 10), Vec3(10, 10, 10), Vec3(0, 10, 10)};
    const int quads[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {2, 3, 7, 6}, {1, 2, 6, 5}, {3, 0, 4, 7}};
    std::vector<Triangle> triangles;
    for (const auto& q : quads) {
        // Each quad gives two triangles fanned from q[0], (q0, q1, q2) and (q0, q2, q3), and both
        // keep the quad's winding.
        triangles.push_back({c[q[0]], c[q[1]], c[q[2]]});
        triangles.push_back({c[q[0]], c[q[2]], c[q[3]]});
    }
    return triangles;
}

// Writes the triangles as ASCII STL with every facet normal 0 0 0, so the same text can be tried
// with "\r\n" line ends.
std::string asciiStl(const std::vector<Triangle>& triangles, const char* lineEnd = "\n")
{
    std::ostringstream out;
    // The classic locale keeps a decimal point and no digit grouping, whatever the global locale
    // is.
    out.imbue(std::locale::classic());
    out << "solid cube" << lineEnd;
    for (const Triangle& t : triangles) {
        out << "  facet normal 0 0 0" << lineEnd << "    outer loop" << lineEnd;
        for (const Vec3& p : t)
            out << "      vertex " << p.x << " " << p.y << " " << p.z << lineEnd;
        out << "    endloop" << lineEnd << "  endfacet" << lineEnd;
    }
    out << "endsolid cube" << lineEnd;
    return out.str();
}

// Lays out an 80-byte header (cut to 80 bytes and zero-padded), the triangle count as four
// little-endian bytes, then one 50-byte record per triangle; 12 triangles give 84 + 600 = 684
// bytes.
std::string binaryStl(const std::vector<Triangle>& triangles, const std::string& header)
{
    std::string bytes(84, '\0');
    std::memcpy(bytes.data(), header.data(), std::min<std::size_t>(header.size(), 80));
    const auto count = static_cast<uint32_t>(triangles.size());
    for (int i = 0; i < 4; ++i)
        bytes[80 + i] = static_cast<char>((count >> (8 * i)) & 0xFF);
    for (const Triangle& t : triangles) {
        std::string record(50, '\0');
        for (int corner = 0; corner < 3; ++corner)
            std::memcpy(record.data() + 12 + 12 * corner, &t[static_cast<std::size_t>(corner)], 12);
        bytes += record;
    }
    return bytes;
}

// Every edge of a closed mesh is used once in each direction.
bool isClosed(const StlShape& shape)
{
    // Keeps every directed edge of every triangle, repeats included, so an edge walked twice the
    // same way fails the count of 1. An empty shape has no edges and counts as closed.
    std::multiset<std::pair<uint32_t, uint32_t>> edges;
    for (std::size_t i = 0; i + 2 < shape.indices.size(); i += 3)
        for (int k = 0; k < 3; ++k)
            edges.insert({shape.indices[i + k], shape.indices[i + (k + 1) % 3]});
    for (const auto& [a, b] : edges)
        if (edges.count({b, a}) != 1 || edges.count({a, b}) != 1)
            return false;
    return true;
}

TEST(StlLoaderTest, CubesInEveryFormGiveTwelveFacesOnEightVertices)
{
    const std::vector<Triangle> cube = cubeTriangles();
    // ASCII with LF and with CRLF line ends, and binary with a plain header and with one that
    // begins "solid": all four must weld to the cube's 8 corners and 36 indices.
    for (const std::string& file : {asciiStl(cube), asciiStl(cube, "\r\n"), binaryStl(cube, "binary cube"),
                                    binaryStl(cube, "solid but binary")}) {
        StlShape shape;
        ASSERT_EQ(StlLoader::LoadStlFromMemory(file, shape), "");
        EXPECT_EQ(shape.indices.size(), 36u);
        EXPECT_EQ(shape.vertices.size(), 8u);
        EXPECT_TRUE(isClosed(shape));
    }
}

TEST(StlLoaderTest, NegativeZeroWeldsWithZero)
{
    // The second triangle's first corner is -0.0, which differs bitwise from 0.0. Getting 4
    // vertices, not 5, means it welded with the first (0, 0, 0).
    std::vector<Triangle> triangles = {{Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(0, 1, 0)},
                                       {Vec3(-0.0f, 0, 0), Vec3(0, 1, 0), Vec3(-1, 0, 0)}};
    StlShape shape;
    ASSERT_EQ(StlLoader::LoadStlFromMemory(binaryStl(triangles, "x"), shape), "");
    EXPECT_EQ(shape.vertices.size(), 4u);
}

TEST(StlLoaderTest, BadFilesGiveAnErrorAndNoShape)
{
    const std::string ascii = asciiStl(cubeTriangles());
    const std::string binary = binaryStl(cubeTriangles(), "bin");
    std::string nanBinary = binaryStl({{Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(0, 1, 0)}}, "bin");
    const float nan = std::nanf("");
    // Byte 84 + 12 is the x of the first corner of the first record, which becomes NaN.
    std::memcpy(nanBinary.data() + 84 + 12, &nan, 4);
    for (const std::string& file :
         {ascii.substr(0, ascii.size() / 2), binary.substr(0, binary.size() - 7), std::string("solid x\nfacet normal 0 0 0\nouter loop\nvertex 1 2 banana\n"),
          std::string("PK\x03\x04 not an stl"), std::string(), nanBinary}) {
        // Half an ASCII cube, a binary cube 7 bytes short, a word in place of a number, bytes that
        // start like a zip archive, an empty string and the NaN file: each must give a message and
        // leave the shape empty.
        StlShape shape;
        EXPECT_NE(StlLoader::LoadStlFromMemory(file, shape), "");
        EXPECT_TRUE(shape.vertices.empty());
        EXPECT_TRUE(shape.indices.empty());
    }
}

TEST(StlLoaderTest, MissingFileIsAnError)
{
    StlShape shape;
    EXPECT_NE(StlLoader::LoadStl("/nonexistent/part.stl", shape), "");
}

// A file without a single triangle is no model: refused, not imported as an empty one.
TEST(StlLoaderTest, FilesWithoutTrianglesAreRefused)
{
    const std::string binaryWithoutTriangles = binaryStl({}, "no triangles");
    // Only the header and a zero count.
    ASSERT_EQ(binaryWithoutTriangles.size(), 84u);
    for (const std::string& file : {std::string("solid empty\nendsolid empty\n"), binaryWithoutTriangles}) {
        StlShape shape;
        EXPECT_EQ(StlLoader::LoadStlFromMemory(file, shape), "The STL file holds no triangle.");
        EXPECT_TRUE(shape.indices.empty());
    }
}

} // namespace
