/*
 * Parses STL bytes into a StlShape made of unique vertex positions and a list of three indices per
 * triangle. LoadStlFromMemory reads the bytes as binary when their size equals 84 plus 50 per
 * triangle named in the count field, and otherwise as ASCII. Both readers pass each corner to a
 * Welder, which gives identical positions one index. The result is an error message, empty on
 * success, and any error resets the shape, so a caller never gets a partial mesh.
 */
#include "StlLoader.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string_view>
#include <unordered_map>

namespace {

constexpr std::size_t kHeaderSize = 80;
// 80 header bytes, then a little-endian uint32 triangle count.
constexpr std::size_t kBinaryPrefix = 84;
// A 12-byte normal, three 12-byte corners and a 2-byte attribute per triangle.
constexpr std::size_t kBinaryTriangleSize = 50;

// Joins corners at exactly the same position into one vertex.
class Welder {
public:
    explicit Welder(StlShape& shape) : _shape(shape) {}

    void add(const engine::Vec3& p)
    {
        // +0 and -0 are the same position.
        const engine::Vec3 position(p.x + 0.0f, p.y + 0.0f, p.z + 0.0f);
        // try_emplace inserts only a new key, with the next vertex index. A repeat returns the
        // stored index, so two triangles sharing an edge give 4 vertices and 6 indices.
        const auto [found, inserted] = _index.try_emplace(key(position), static_cast<uint32_t>(_shape.vertices.size()));
        if (inserted)
            _shape.vertices.push_back(position);
        _shape.indices.push_back(found->second);
    }

private:
    // Keys compare float bit patterns, so corners weld only when their bits match after the -0
    // fold. NaN never arrives, since both readers refuse non-finite values.
    struct Key {
        uint32_t x, y, z;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const
        {
            return (static_cast<std::size_t>(k.x) * 73856093u) ^ (static_cast<std::size_t>(k.y) * 19349663u)
                   ^ (static_cast<std::size_t>(k.z) * 83492791u);
        }
    };
    static Key key(const engine::Vec3& p)
    {
        Key k{};
        // Copies the raw bits rather than reading the float through a uint32_t pointer.
        std::memcpy(&k.x, &p.x, 4);
        std::memcpy(&k.y, &p.y, 4);
        std::memcpy(&k.z, &p.z, 4);
        return k;
    }

    StlShape& _shape;
    std::unordered_map<Key, uint32_t, KeyHash> _index;
};

uint32_t readUint32(const char* bytes)
{
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    // Builds the value little-endian whatever the host order: the bytes 01 00 00 00 give 1.
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

float readFloat(const char* bytes)
{
    const uint32_t bits = readUint32(bytes);
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}

bool finite(const engine::Vec3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

std::string readBinary(const std::string& bytes, uint32_t count, StlShape& shape)
{
    Welder welder(shape);
    for (uint32_t t = 0; t < count; ++t) {
        // Every triangle lies inside bytes, because the caller matched the size to 84 + 50 * count
        // before calling.
        const char* triangle = bytes.data() + kBinaryPrefix + std::size_t(t) * kBinaryTriangleSize;
        for (int corner = 0; corner < 3; ++corner) {
            // The offset skips the 12-byte normal, which is ignored: only positions are kept.
            const char* at = triangle + 12 + corner * 12;
            const engine::Vec3 p(readFloat(at), readFloat(at + 4), readFloat(at + 8));
            if (!finite(p))
                return "The STL file holds a coordinate that is not a number.";
            welder.add(p);
        }
    }
    return {};
}

// Whitespace-separated words of an ASCII STL file.
class Words {
public:
    explicit Words(std::string_view text) : _text(text) {}

    std::string_view next()
    {
        // At the end of the text both loops stop at once and an empty word comes back, which
        // readAscii treats as end of file.
        while (_at < _text.size() && std::isspace(static_cast<unsigned char>(_text[_at])))
            ++_at;
        const std::size_t start = _at;
        while (_at < _text.size() && !std::isspace(static_cast<unsigned char>(_text[_at])))
            ++_at;
        return _text.substr(start, _at - start);
    }
    // Skips the rest of the current line (the solid's name).
    void skipLine()
    {
        while (_at < _text.size() && _text[_at] != '\n')
            ++_at;
    }
    bool expect(std::string_view word) { return next() == word; }
    bool number(float& value)
    {
        const std::string_view word = next();
        const char* first = word.data();
        const char* last = word.data() + word.size();
        // from_chars refuses a leading '+', so it is stepped over: "+1.5e2" reads as 150.
        if (!word.empty() && *first == '+')
            ++first;
        const auto [end, error] = std::from_chars(first, last, value);
        // The whole word must parse to a finite value: "1.5x" fails on end, and "inf" parses but
        // fails isfinite.
        return error == std::errc() && end == last && std::isfinite(value);
    }
    bool point(engine::Vec3& p) { return number(p.x) && number(p.y) && number(p.z); }

private:
    std::string_view _text;
    std::size_t _at = 0;
};

std::string readAscii(const std::string& bytes, StlShape& shape)
{
    Words words(bytes);
    // Short or wrongly sized input lands here, so a file that does not start with "solid" is in
    // neither format.
    if (words.next() != "solid")
        return "The file is neither a binary nor an ASCII STL file.";
    words.skipLine();
    Welder welder(shape);
    for (;;) {
        const std::string_view word = words.next();
        if (word == "endsolid")
            return {};
        if (word.empty())
            return "The ASCII STL file ends before \"endsolid\".";
        engine::Vec3 normal;
        // The normal is read only to check the syntax, then discarded.
        if (word != "facet" || !words.expect("normal") || !words.point(normal) || !words.expect("outer")
            || !words.expect("loop"))
            return "The ASCII STL file has a malformed facet.";
        for (int corner = 0; corner < 3; ++corner) {
            engine::Vec3 p;
            if (!words.expect("vertex") || !words.point(p))
                return "The ASCII STL file has a malformed vertex.";
            welder.add(p);
        }
        if (!words.expect("endloop") || !words.expect("endfacet"))
            return "The ASCII STL file has a facet that is not closed.";
    }
}

} // namespace

std::string StlLoader::LoadStl(const std::string& path, StlShape& shape)
{
    // Cleared first, so a failed open also leaves an empty shape.
    shape = {};
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return "The STL file cannot be opened.";
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad())
        return "The STL file cannot be read.";
    return LoadStlFromMemory(bytes, shape);
}

std::string StlLoader::LoadStlFromMemory(const std::string& bytes, StlShape& shape)
{
    shape = {};
    std::string error;
    // A binary file whose header starts with "solid" still reads as binary when its size matches.
    // An ASCII file goes the binary way only if its size happens to equal this exactly.
    if (bytes.size() >= kBinaryPrefix) {
        const uint32_t count = readUint32(bytes.data() + kHeaderSize);
        if (bytes.size() == kBinaryPrefix + std::size_t(count) * kBinaryTriangleSize)
            error = readBinary(bytes, count, shape);
        else
            error = readAscii(bytes, shape);
    } else {
        error = readAscii(bytes, shape);
    }
    // A well-formed file with no facets, such as "solid x endsolid", is still an error.
    if (error.empty() && shape.indices.empty())
        error = "The STL file holds no triangle.";
    if (!error.empty())
        shape = {};
    return error;
}
