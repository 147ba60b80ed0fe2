/*
 * Writes letter meshes as ASCII or binary STL through BufferedWriter, which gathers text and bytes
 * in one string and hands it to fwrite in blocks of about 64 KiB. Each writer records whether any
 * fwrite came up short, and each public writer returns that flag from finish, so finish must be
 * the last call. exportAsciiStl opens one file and writes one solid per letter. writeBinaryStl
 * writes an 80-byte header, the triangle count, then the body's facets and the plate's.
 */
#include "geometry/StlExport.h"

#include "geometry/LetterModel.h"

#include "base/StringFunctions.h"
#include "base/TextConversion.h"

#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstdio>

using engine::Vec3;

namespace {

constexpr size_t STL_HEADER_SIZE = 80;
// The reserve adds 512 bytes above this threshold, which leaves room for the small append that
// pushes the buffer past it before flushWhenFull empties it.
constexpr size_t FLUSH_SIZE = 1 << 16;

// Collects output and writes it in large blocks, remembering whether any write failed.
class BufferedWriter {
public:
    explicit BufferedWriter(std::FILE* file) : _file(file) { _buffer.reserve(FLUSH_SIZE + 512); }

    void append(const char* text, size_t size)
    {
        _buffer.append(text, size);
        flushWhenFull();
    }
    void append(const std::string& text) { append(text.data(), text.size()); }

    // C-locale "%f" of a coordinate, whatever the global locale.
    void appendNumber(float value)
    {
        std::array<char, 64> text;
        // The 64 chars fit any finite float in this form: the largest has 39 integer digits, plus
        // a sign, a point and 6 decimals, so 1.5f becomes "1.500000".
        const auto result = std::to_chars(text.data(), text.data() + text.size(), static_cast<double>(value),
                                          std::chars_format::fixed, 6);
        append(text.data(), static_cast<size_t>(result.ptr - text.data()));
    }

    void appendUint32(uint32_t value)
    {
        // Least significant byte first, so 0x01020304 goes out as the bytes 04 03 02 01, the
        // little-endian order of binary STL.
        for (int shift = 0; shift < 32; shift += 8)
            _buffer.push_back(static_cast<char>((value >> shift) & 0xFF));
        flushWhenFull();
    }
    void appendUint16(uint16_t value)
    {
        _buffer.push_back(static_cast<char>(value & 0xFF));
        _buffer.push_back(static_cast<char>(value >> 8));
        flushWhenFull();
    }
    void appendFloat32(float value) { appendUint32(std::bit_cast<uint32_t>(value)); }

    // Writes what is left; false when this or any earlier write failed.
    bool finish()
    {
        flush();
        return _ok;
    }

private:
    void flushWhenFull()
    {
        if (_buffer.size() >= FLUSH_SIZE)
            flush();
    }

    void flush()
    {
        // A short write marks the writer failed, yet the buffer is still cleared, so later appends
        // carry on and only finish reports the failure.
        if (!_buffer.empty() && std::fwrite(_buffer.data(), 1, _buffer.size(), _file) != _buffer.size())
            _ok = false;
        _buffer.clear();
    }

    std::FILE* _file;
    std::string _buffer;
    bool _ok = true;
};

void appendTriple(BufferedWriter& out, const char* prefix, const Vec3& v)
{
    out.append(prefix);
    out.appendNumber(v.x);
    out.append(" ");
    out.appendNumber(v.y);
    out.append(" ");
    out.appendNumber(v.z);
    out.append("\n");
}

void appendAsciiFacet(BufferedWriter& out, const MeshData& mesh, const MeshFace& face, float scale)
{
    appendTriple(out, "  facet normal ", face.normal);
    out.append("    outer loop\n");
    for (int32_t v : face.v)
        appendTriple(out, "      vertex ", mesh.vertices[v].position * scale);
    out.append("    endloop\n  endfacet\n");
}

void appendBinaryFacets(BufferedWriter& out, const MeshData& mesh, float scale)
{
    for (const MeshFace& face : mesh.faces) {
        // Each binary facet is 50 bytes: the normal and three corners as 12 floats, then a zero
        // 16-bit attribute. Only positions are scaled, not the normal.
        for (float value : {face.normal.x, face.normal.y, face.normal.z})
            out.appendFloat32(value);
        for (int32_t v : face.v) {
            const Vec3 p = mesh.vertices[v].position * scale;
            for (float value : {p.x, p.y, p.z})
                out.appendFloat32(value);
        }
        out.appendUint16(0);
    }
}

std::string binaryStlHeader()
{
    std::string header = "quarnstone stl export: " + getTimeStamp();
    // Pads with zero bytes to exactly 80, or cuts a longer text, because readers find the count at
    // byte 80.
    header.resize(STL_HEADER_SIZE, '\0');
    return header;
}

// Absolute paths stay as they are; relative ones are taken under the folder.
std::string resolveOutputPath(const std::string& path, const std::filesystem::path& folder)
{
    // The / operator replaces the folder when path is absolute, which gives the rule stated above.
    return utf8ToAnsi((folder / path).string());
}

} // namespace

bool writeAsciiStlSolid(const LetterModel& letter, std::FILE* file, float scale)
{
    BufferedWriter out(file);
    out.append("solid Default\n");
    for (const MeshFace& face : letter.body.faces)
        appendAsciiFacet(out, letter.body, face, scale);
    out.append("endsolid Default\n");
    return out.finish();
}

bool exportAsciiStl(const std::string& path, const LetterList& letters, const std::filesystem::path& folder)
{
    std::FILE* file = std::fopen(resolveOutputPath(path, folder).c_str(), "w");
    if (!file)
        return false;
    bool ok = true;
    for (const LetterModel& letter : letters.letters)
        ok = ok && writeAsciiStlSolid(letter, file, 1.0f);
    // fclose flushes the C library's own buffer, so a failure there also counts as a write
    // failure.
    return (std::fclose(file) == 0) && ok;
}

bool writeBinaryStl(const LetterModel& letter, std::FILE* file, float scale)
{
    BufferedWriter out(file);
    out.append(binaryStlHeader());
    // The count covers body and plate together, matching the two facet runs written after it.
    out.appendUint32(static_cast<uint32_t>(letter.body.faces.size() + letter.plate.faces.size()));
    appendBinaryFacets(out, letter.body, scale);
    appendBinaryFacets(out, letter.plate, scale);
    return out.finish();
}

