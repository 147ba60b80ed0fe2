#pragma once

#include "engine/math/Vec3.h"

#include <cstdint>
#include <string>
#include <vector>

// Triangles read from an STL file: vertices welded by exact position, three indices per triangle.
struct StlShape {
    std::vector<engine::Vec3> vertices;
    std::vector<uint32_t> indices;
};

// Reads binary STL (a file of exactly 84 + 50 n bytes for the n triangles its header counts, whatever
// the header's text) and ASCII STL (otherwise; LF or CR LF line ends, numbers in the C locale).
class StlLoader {
public:
    // An empty text on success; otherwise what is wrong with the file (a file without triangles included),
    // and `shape` is left empty.
    static std::string LoadStl(const std::string& path, StlShape& shape);
    static std::string LoadStlFromMemory(const std::string& bytes, StlShape& shape);
};
