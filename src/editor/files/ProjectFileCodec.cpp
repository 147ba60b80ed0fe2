#include "editor/files/ProjectFile.h"

#include "app/AppDocument.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace editor {

namespace {

// Least sizes in the file of the elements that counts announce, used to bound every count.
constexpr size_t COUNT_SIZE = 4;
constexpr size_t INT_POINT_SIZE = 16;
constexpr size_t VEC2_SIZE = 8;
constexpr size_t VERTEX_SIZE = 24;
constexpr size_t FACE_SIZE = 12;
constexpr size_t OUTLINE_RECORD_SIZE = 45;
constexpr size_t OLD_OUTLINE_RECORD_SIZE = 41; // without `adjust`
constexpr size_t MESH_RECORD_SIZE = 12;
constexpr size_t FIXED_LETTER_SIZE = 4 + 160 + 40 + 40 + COUNT_SIZE + MESH_RECORD_SIZE;

// ---- writing ----

class ByteSink {
public:
    void u8(uint8_t v) { bytes.push_back(v); }
    void flag(bool v) { u8(v ? 1 : 0); }
    void u32(uint32_t v)
    {
        for (int shift = 0; shift < 32; shift += 8)
            u8(static_cast<uint8_t>(v >> shift));
    }
    void i32(int32_t v) { u32(static_cast<uint32_t>(v)); }
    void i64(int64_t v)
    {
        const auto u = static_cast<uint64_t>(v);
        for (int shift = 0; shift < 64; shift += 8)
            u8(static_cast<uint8_t>(u >> shift));
    }
    void f32(float v) { u32(std::bit_cast<uint32_t>(v)); }
    void count(size_t n) { u32(static_cast<uint32_t>(n)); }

    std::vector<uint8_t> bytes;
};

// trunc(float(c) * s) in single precision.
int64_t scaleUnits(int64_t c, float s) { return static_cast<int64_t>(static_cast<float>(c) * s); }

void writeIntPaths(ByteSink& out, const Paths& paths, float scale)
{
    out.count(paths.size());
    for (const Path& path : paths) {
        out.count(path.size());
        for (const IntPoint& point : path) {
            out.i64(scaleUnits(point.X, scale));
            out.i64(scaleUnits(point.Y, scale));
        }
    }
}

void writePointLists(ByteSink& out, const ContourSet& polylines, float scale = 1.0f)
{
    out.count(polylines.size());
    for (const auto& polyline : polylines) {
        out.count(polyline.size());
        for (const engine::Vec2& point : polyline) {
            out.f32(point.x * scale);
            out.f32(point.y * scale);
        }
    }
}

void writeOutlineShape(ByteSink& out, const OutlineShape& shape)
{
    out.i32(shape.pathCount);
    out.i32(shape.kind);
    out.f32(shape.z);
    out.f32(shape.offset);
    out.f32(shape.width);
    out.f32(shape.endZ);
    out.f32(shape.endOffset);
    out.f32(shape.endWidth);
    out.flag(shape.spareFlag);
    out.f32(shape.adjust);
    out.count(shape.components.size());
    for (int32_t component : shape.components)
        out.i32(component);
    writeIntPaths(out, shape.paths, 1.0f);
}

void writeProjectMesh(ByteSink& out, const MeshData& mesh, const engine::Color4B& colour)
{
    out.i32(static_cast<int32_t>(mesh.vertices.size()));
    out.i32(static_cast<int32_t>(mesh.faces.size()));
    out.u8(colour.r);
    out.u8(colour.g);
    out.u8(colour.b);
    out.u8(colour.a);
    for (const MeshVertex& vertex : mesh.vertices) {
        for (float v : {vertex.position.x, vertex.position.y, vertex.position.z})
            out.f32(v);
        for (float v : {vertex.normal.x, vertex.normal.y, vertex.normal.z})
            out.f32(v);
    }
    for (const MeshFace& face : mesh.faces)
        for (int32_t index : face.v)
            out.i32(index);
}

void writeLetter(ByteSink& out, const LetterModel& letter)
{
    out.i32(letter.id);
    for (const engine::Color4F& c : letter.bandColour)
        for (float v : {c.r, c.g, c.b, c.a})
            out.f32(v);
    for (int32_t extruder : letter.bandExtruder)
        out.i32(extruder);
    for (float fraction : letter.bandFraction)
        out.f32(fraction);
    out.flag(letter.leanOn);
    out.flag(letter.topStepOrFillet);
    out.f32(letter.topMarkLow);
    out.f32(letter.topMarkHigh);
    out.f32(letter.bottomFillMark);
    out.f32(letter.topFillMark);
    out.f32(letter.leanAngle);
    out.flag(letter.bottomStepOn);
    out.f32(letter.bottomMarkLow);
    out.f32(letter.bottomMarkHigh);
    out.count(letter.name.size());
    out.bytes.insert(out.bytes.end(), letter.name.begin(), letter.name.end());
    writePointLists(out, letter.bottomOuterCut);
    writePointLists(out, letter.topOuterCut);
    writePointLists(out, letter.bottomInnerCut);
    writePointLists(out, letter.topInnerCut);
    out.count(letter.holePoints.size());
    for (const engine::Vec2& point : letter.holePoints) {
        out.f32(point.x);
        out.f32(point.y);
    }
    out.count(letter.outlines.shapes.size());
    for (const OutlineShape& shape : letter.outlines.shapes)
        writeOutlineShape(out, shape);
    writeOutlineShape(out, letter.outlines.base);
    writeProjectMesh(out, letter.body, letter.colour);
    writeProjectMesh(out, letter.plate, letter.colour);
}

// ---- reading ----

struct Malformed {};

// Reads little-endian values from the file image; every read and count is checked against its end.
class ByteSource {
public:
    explicit ByteSource(std::span<const uint8_t> bytes) : _bytes(bytes) {}

    size_t remaining() const { return _bytes.size() - _pos; }

    std::span<const uint8_t> take(size_t n)
    {
        if (n > remaining())
            throw Malformed{};
        auto part = _bytes.subspan(_pos, n);
        _pos += n;
        return part;
    }
    uint8_t u8() { return take(1)[0]; }
    bool flag() { return u8() != 0; }
    uint32_t u32()
    {
        auto b = take(4);
        return static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 |
               static_cast<uint32_t>(b[3]) << 24;
    }
    int32_t i32() { return static_cast<int32_t>(u32()); }
    int64_t i64()
    {
        const uint64_t low = u32();
        const uint64_t high = u32();
        return static_cast<int64_t>(low | high << 32);
    }
    float f32() { return std::bit_cast<float>(u32()); }
    // A count of elements of at least `leastSize` bytes each that the rest of the image can hold.
    size_t count(size_t leastSize) { return bounded(u32(), leastSize); }
    size_t bounded(uint64_t n, size_t leastSize) const
    {
        if (n > remaining() / leastSize)
            throw Malformed{};
        return static_cast<size_t>(n);
    }

private:
    std::span<const uint8_t> _bytes;
    size_t _pos = 0;
};

void readIntPaths(ByteSource& in, Paths& paths)
{
    paths.resize(in.count(COUNT_SIZE));
    for (Path& path : paths) {
        path.resize(in.count(INT_POINT_SIZE));
        for (IntPoint& point : path) {
            point.X = in.i64();
            point.Y = in.i64();
        }
    }
}

void readPointLists(ByteSource& in, ContourSet& polylines)
{
    polylines.resize(in.count(COUNT_SIZE));
    for (auto& polyline : polylines) {
        polyline.resize(in.count(VEC2_SIZE));
        for (engine::Vec2& point : polyline) {
            point.x = in.f32();
            point.y = in.f32();
        }
    }
}

void readOutlineShape(ByteSource& in, OutlineShape& shape, int32_t version)
{
    shape.pathCount = in.i32();
    shape.kind = in.i32();
    shape.z = in.f32();
    shape.offset = in.f32();
    shape.width = in.f32();
    shape.endZ = in.f32();
    shape.endOffset = in.f32();
    shape.endWidth = in.f32();
    shape.spareFlag = in.flag();
    if (version > 1009)
        shape.adjust = in.f32();
    shape.components.resize(in.count(4));
    for (int32_t& component : shape.components)
        component = in.i32();
    readIntPaths(in, shape.paths);
}

void readOutlineSet(ByteSource& in, OutlineSet& set, int32_t version)
{
    const size_t leastRecord = version > 1009 ? OUTLINE_RECORD_SIZE : OLD_OUTLINE_RECORD_SIZE;
    set.shapes.resize(in.count(leastRecord));
    for (OutlineShape& shape : set.shapes)
        readOutlineShape(in, shape, version);
    readOutlineShape(in, set.base, version);
}

void readProjectMesh(ByteSource& in, MeshData& mesh, engine::Color4B& colour)
{
    const int32_t vertexCount = in.i32();
    const int32_t faceCount = in.i32();
    if (vertexCount < 0 || faceCount < 0)
        throw Malformed{};
    colour.r = in.u8();
    colour.g = in.u8();
    colour.b = in.u8();
    colour.a = in.u8();
    mesh.vertices.resize(in.bounded(static_cast<uint64_t>(vertexCount), VERTEX_SIZE));
    for (MeshVertex& vertex : mesh.vertices) {
        vertex.position.x = in.f32();
        vertex.position.y = in.f32();
        vertex.position.z = in.f32();
        vertex.normal.x = in.f32();
        vertex.normal.y = in.f32();
        vertex.normal.z = in.f32();
    }
    mesh.faces.resize(in.bounded(static_cast<uint64_t>(faceCount), FACE_SIZE));
    for (MeshFace& face : mesh.faces) {
        for (int32_t& index : face.v) {
            index = in.i32();
            if (index < 0 || index >= vertexCount)
                throw Malformed{};
        }
    }
}

// Edges, neighbours and normals of a loaded mesh; the stored normals are replaced.
void rebuildLoadedMesh(MeshData& mesh, bool labelComponents)
{
    mesh.buildTopology();
    mesh.computeNormals();
    mesh.meanEdgeLengthValid = false;
    mesh.boxValid = false;
    if (labelComponents)
        mesh.labelComponents();
}

void readLetter(ByteSource& in, LetterModel& letter, int32_t version)
{
    letter.id = in.i32();
    for (engine::Color4F& c : letter.bandColour) {
        c.r = in.f32();
        c.g = in.f32();
        c.b = in.f32();
        c.a = in.f32();
    }
    for (int32_t& extruder : letter.bandExtruder)
        extruder = in.i32();
    for (float& fraction : letter.bandFraction)
        fraction = in.f32();
    if (version > 1000) {
        letter.leanOn = in.flag();
        letter.topStepOrFillet = in.flag();
    }
    if (version > 1002) {
        letter.topMarkLow = in.f32();
        letter.topMarkHigh = in.f32();
    }
    if (version > 1001) {
        letter.bottomFillMark = in.f32();
        letter.topFillMark = in.f32();
    }
    if (version > 1004)
        letter.leanAngle = in.f32();
    if (version > 1010) {
        letter.bottomStepOn = in.flag();
        letter.bottomMarkLow = in.f32();
        letter.bottomMarkHigh = in.f32();
    }
    const auto name = in.take(in.count(1));
    letter.name.assign(name.begin(), name.end());
    if (version > 1003) {
        readPointLists(in, letter.bottomOuterCut);
        readPointLists(in, letter.topOuterCut);
    }
    if (version > 1005) {
        readPointLists(in, letter.bottomInnerCut);
        readPointLists(in, letter.topInnerCut);
    }
    if (version > 1006) {
        letter.holePoints.resize(in.count(VEC2_SIZE));
        for (engine::Vec2& point : letter.holePoints) {
            point.x = in.f32();
            point.y = in.f32();
        }
    }
    if (version > 1007)
        readOutlineSet(in, letter.outlines, version);
    readProjectMesh(in, letter.body, letter.colour);
    if (version > 1008)
        readProjectMesh(in, letter.plate, letter.colour);
    rebuildLoadedMesh(letter.body, true);
    rebuildLoadedMesh(letter.plate, false);
}

// atoi of a short text: leading blanks, a sign, then digits.
int32_t leadingNumber(std::span<const uint8_t> text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    int32_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = value * 10 + (text[i] - '0');
    return negative ? -value : value;
}

} // namespace

std::vector<uint8_t> encodeProject(const AppDocument& document)
{
    ByteSink out;
    out.bytes.assign(PROJECT_HEADER_SIZE, 0);
    const char header[] = "Lumarix V1011";
    std::memcpy(out.bytes.data(), header, sizeof header);
    const float scale = document.outlineScale;
    out.count(document.sourceOutlines.size());
    for (const Paths& group : document.sourceOutlines)
        writeIntPaths(out, group, scale);
    writePointLists(out, document.workingOutlines, scale);
    out.count(document.letters.letters.size());
    out.i32(document.nextModelId);
    for (const LetterModel& letter : document.letters.letters)
        writeLetter(out, letter);
    out.i32(document.trailingValue);
    return std::move(out.bytes);
}

int32_t projectFileVersion(std::span<const uint8_t> header)
{
    header = header.first(std::min(header.size(), PROJECT_HEADER_SIZE));
    const auto end = std::find(header.begin(), header.end(), uint8_t{0});
    const auto text = header.first(static_cast<size_t>(end - header.begin()));
    const auto v = std::find(text.begin(), text.end(), uint8_t{'V'});
    const size_t start = v == text.end() ? 0 : static_cast<size_t>(v - text.begin()) + 1;
    const auto digits = text.subspan(start, std::min<size_t>(4, text.size() - start));
    return leadingNumber(digits);
}

bool decodeProject(std::span<const uint8_t> bytes, ProjectData& out)
{
    try {
        ByteSource in(bytes);
        const int32_t version = projectFileVersion(in.take(PROJECT_HEADER_SIZE));
        out.sourceOutlines.resize(in.count(COUNT_SIZE));
        for (Paths& group : out.sourceOutlines)
            readIntPaths(in, group);
        readPointLists(in, out.workingOutlines);
        const int32_t letterCount = in.i32();
        out.nextModelId = in.i32();
        const size_t letters = letterCount < 0 ? 0 : in.bounded(static_cast<uint64_t>(letterCount), FIXED_LETTER_SIZE);
        out.letters.clear();
        out.letters.resize(letters);
        for (LetterModel& letter : out.letters)
            readLetter(in, letter, version);
        out.trailingValue = in.i32();
        return true;
    } catch (const Malformed&) {
        return false;
    }
}

} // namespace editor
