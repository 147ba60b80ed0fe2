/*
 * Converts between the document and the project file's byte image. Writing appends fields in a
 * fixed order to a ByteSink: the 64-byte header, the source outline groups, the working outlines,
 * the letter count, the next id, each letter and the trailing value. Reading walks the same order
 * with a ByteSource, which throws Malformed on any read past the end, any count the rest of the
 * image cannot hold, or any stored non-finite float. A field added in a later version is read only
 * when the header's version is above the one that added it, so letters from older files keep
 * default values for that field. decodeProject turns Malformed into false, and it rebuilds the
 * loaded meshes across threads only after the whole image has been read.
 */
#include "editor/files/ProjectFile.h"

#include "app/AppDocument.h"
#include "base/TaskPool.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <type_traits>

namespace editor {

namespace {

// Least sizes in the file of the elements that counts announce, used to bound every count.
constexpr size_t COUNT_SIZE = 4;
// Two int64 coordinates.
constexpr size_t INT_POINT_SIZE = 16;
constexpr size_t VEC2_SIZE = 8;
// Six floats: the position, then the normal.
constexpr size_t VERTEX_SIZE = 24;
// Three int32 vertex indices.
constexpr size_t FACE_SIZE = 12;
// Two int32 values (4+4), six floats (24), the flag (1), `adjust` (4), the component count (4) and
// the path count (4), which makes 45.
constexpr size_t OUTLINE_RECORD_SIZE = 45;
constexpr size_t OLD_OUTLINE_RECORD_SIZE = 41; // without `adjust`
// The vertex count, the face count and four colour bytes: 4+4+4.
constexpr size_t MESH_RECORD_SIZE = 12;
// The id (4), band colours (160), extruders (40), fractions (40), name count (4) and one empty
// mesh record (12). This is what a version-1000 letter with an empty name and an empty mesh takes.
constexpr size_t FIXED_LETTER_SIZE = 4 + 160 + 40 + 40 + COUNT_SIZE + MESH_RECORD_SIZE;

// ---- writing ----

// Little-endian values appended in place; the file image is the host's memory image on little-endian hosts.
static_assert(std::endian::native == std::endian::little, "the project file codec copies little-endian values");

class ByteSink {
public:
    // The vector grows and the value's raw bytes are copied in, so fields sit packed with no
    // padding between them.
    template <typename T>
    void put(T v)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        const size_t at = bytes.size();
        bytes.resize(at + sizeof(T));
        std::memcpy(bytes.data() + at, &v, sizeof(T));
    }
    void u8(uint8_t v) { bytes.push_back(v); }
    void flag(bool v) { u8(v ? 1 : 0); }
    void u32(uint32_t v) { put(v); }
    void i32(int32_t v) { put(v); }
    void f32(float v) { put(v); }
    void count(size_t n) { u32(static_cast<uint32_t>(n)); }
    // Room for `n` more bytes whose values `fill` writes from the given address.
    template <typename Fill>
    void append(size_t n, Fill fill)
    {
        const size_t at = bytes.size();
        bytes.resize(at + n);
        fill(bytes.data() + at);
    }

    std::vector<uint8_t> bytes;
};

template <typename T>
uint8_t* store(uint8_t* at, T v)
{
    std::memcpy(at, &v, sizeof(T));
    return at + sizeof(T);
}

// trunc(float(c) * s) in single precision.
int64_t scaleUnits(int64_t c, float s) { return static_cast<int64_t>(static_cast<float>(c) * s); }

void writeIntPaths(ByteSink& out, const Paths& paths, float scale)
{
    out.count(paths.size());
    for (const Path& path : paths) {
        out.count(path.size());
        out.append(path.size() * INT_POINT_SIZE, [&path, scale](uint8_t* at) {
            for (const IntPoint& point : path) {
                // The scale applies before truncation: 1001 at scale 0.5 becomes 500.5 in float
                // and is written as 500.
                at = store(at, static_cast<int64_t>(scaleUnits(point.X, scale)));
                at = store(at, static_cast<int64_t>(scaleUnits(point.Y, scale)));
            }
        });
    }
}

void writePointLists(ByteSink& out, const ContourSet& polylines, float scale = 1.0f)
{
    out.count(polylines.size());
    for (const auto& polyline : polylines) {
        out.count(polyline.size());
        out.append(polyline.size() * VEC2_SIZE, [&polyline, scale](uint8_t* at) {
            for (const engine::Vec2& point : polyline) {
                // Working outlines are scaled here, while the letters' cut lists are written with
                // the default scale of 1.
                at = store(at, point.x * scale);
                at = store(at, point.y * scale);
            }
        });
    }
}

void writeOutlineShape(ByteSink& out, const OutlineShape& shape)
{
    // This order must match readOutlineShape. `adjust` follows the flag, where files of version
    // 1009 and below have the component count instead.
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
    // Shape paths are written at scale 1, unlike the document's source outlines.
    writeIntPaths(out, shape.paths, 1.0f);
}

void writeProjectMesh(ByteSink& out, const MeshData& mesh, const engine::Color4B& colour)
{
    // Both counts come before the colour and the data, because readProjectMesh needs them to bound
    // its arrays.
    out.i32(static_cast<int32_t>(mesh.vertices.size()));
    out.i32(static_cast<int32_t>(mesh.faces.size()));
    // Every mesh record carries the letter's colour. The body and the plate record store the same
    // colour, and on reading the plate's copy overwrites the body's.
    out.u8(colour.r);
    out.u8(colour.g);
    out.u8(colour.b);
    out.u8(colour.a);
    out.append(mesh.vertices.size() * VERTEX_SIZE, [&mesh](uint8_t* at) {
        for (const MeshVertex& vertex : mesh.vertices)
            for (float v : {vertex.position.x, vertex.position.y, vertex.position.z, vertex.normal.x,
                            vertex.normal.y, vertex.normal.z})
                at = store(at, v);
    });
    out.append(mesh.faces.size() * FACE_SIZE, [&mesh](uint8_t* at) {
        for (const MeshFace& face : mesh.faces)
            for (int32_t index : face.v)
                at = store(at, index);
    });
}

void writeLetter(ByteSink& out, const LetterModel& letter)
{
    // Every field is written in the newest layout, including the fields that readLetter only reads
    // from later versions.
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
    // The name is stored as a byte count followed by its raw bytes, with no terminator.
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

// The bytes of the letters' mesh records, most of a project file.
size_t meshBytes(const AppDocument& document)
{
    // This is only a reserve hint. Outlines and fixed letter fields are not counted, so the vector
    // can still grow past it.
    size_t total = PROJECT_HEADER_SIZE;
    for (const LetterModel& letter : document.letters.letters)
        for (const MeshData* mesh : {&letter.body, &letter.plate})
            total += MESH_RECORD_SIZE + mesh->vertices.size() * VERTEX_SIZE + mesh->faces.size() * FACE_SIZE;
    return total;
}

// ---- reading ----

struct Malformed {};

template <typename T>
T load(const uint8_t* at)
{
    T v;
    std::memcpy(&v, at, sizeof(T));
    return v;
}

// A stored measure, colour or position. The program never saves an infinity or a NaN, and one read back
// would spread to everything computed from it (a plate's layout, an exported STL), so the file is damaged.
float loadFinite(const uint8_t* at)
{
    const float value = load<float>(at);
    if (!std::isfinite(value))
        throw Malformed{};
    return value;
}

// Reads little-endian values from the file image; every read and count is checked against its end.
class ByteSource {
public:
    explicit ByteSource(std::span<const uint8_t> bytes) : _bytes(bytes) {}

    size_t remaining() const { return _bytes.size() - _pos; }

    std::span<const uint8_t> take(size_t n)
    {
        // Comparing against remaining() rather than adding n to _pos means a huge n cannot
        // overflow the position.
        if (n > remaining())
            throw Malformed{};
        auto part = _bytes.subspan(_pos, n);
        _pos += n;
        return part;
    }
    uint8_t u8() { return take(1)[0]; }
    bool flag() { return u8() != 0; }
    uint32_t u32() { return load<uint32_t>(take(4).data()); }
    int32_t i32() { return load<int32_t>(take(4).data()); }
    float f32() { return loadFinite(take(4).data()); }
    // A count of elements of at least `leastSize` bytes each that the rest of the image can hold.
    size_t count(size_t leastSize) { return bounded(u32(), leastSize); }
    size_t bounded(uint64_t n, size_t leastSize) const
    {
        // Dividing the bytes left avoids multiplying n. With 100 bytes left and 16-byte points, 6
        // passes and 7 throws, before any vector is resized.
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
    // Each count is bounded before the resize, so a damaged count cannot make room for more
    // elements than the image could fill.
    paths.resize(in.count(COUNT_SIZE));
    for (Path& path : paths) {
        path.resize(in.count(INT_POINT_SIZE));
        // A single take checks the whole point block of a path, and the loop after it reads
        // without further checks.
        const uint8_t* at = in.take(path.size() * INT_POINT_SIZE).data();
        for (IntPoint& point : path) {
            point.X = load<int64_t>(at);
            point.Y = load<int64_t>(at + 8);
            at += INT_POINT_SIZE;
        }
    }
}

void readVec2s(ByteSource& in, std::vector<engine::Vec2>& points, size_t count)
{
    points.resize(count);
    const uint8_t* at = in.take(count * VEC2_SIZE).data();
    for (engine::Vec2& point : points) {
        point.x = loadFinite(at);
        point.y = loadFinite(at + 4);
        at += VEC2_SIZE;
    }
}

void readPointLists(ByteSource& in, ContourSet& polylines)
{
    polylines.resize(in.count(COUNT_SIZE));
    for (auto& polyline : polylines)
        readVec2s(in, polyline, in.count(VEC2_SIZE));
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
    // Version 1010 added `adjust`; older shapes keep whatever value the shape already held.
    if (version > 1009)
        shape.adjust = in.f32();
    // Four bytes, one int32, is the least size of a component.
    shape.components.resize(in.count(4));
    for (int32_t& component : shape.components)
        component = in.i32();
    readIntPaths(in, shape.paths);
}

void readOutlineSet(ByteSource& in, OutlineSet& set, int32_t version)
{
    // The least record size follows the version, so files with the shorter old shapes are not
    // rejected by the bound.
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
    // Negative counts are refused before they are widened to uint64_t for bounding.
    if (vertexCount < 0 || faceCount < 0)
        throw Malformed{};
    colour.r = in.u8();
    colour.g = in.u8();
    colour.b = in.u8();
    colour.a = in.u8();
    mesh.vertices.resize(in.bounded(static_cast<uint64_t>(vertexCount), VERTEX_SIZE));
    const uint8_t* at = in.take(mesh.vertices.size() * VERTEX_SIZE).data();
    for (MeshVertex& vertex : mesh.vertices) {
        vertex.position = {loadFinite(at), loadFinite(at + 4), loadFinite(at + 8)};
        // Stored normals are replaced once the mesh is read: a damaged one does no harm and is not checked.
        vertex.normal = {load<float>(at + 12), load<float>(at + 16), load<float>(at + 20)};
        at += VERTEX_SIZE;
    }
    if (!mesh.vertices.empty() && !mesh.hasFiniteBox())
        throw Malformed{};
    mesh.faces.resize(in.bounded(static_cast<uint64_t>(faceCount), FACE_SIZE));
    at = in.take(mesh.faces.size() * FACE_SIZE).data();
    for (MeshFace& face : mesh.faces) {
        for (int32_t& index : face.v) {
            index = load<int32_t>(at);
            at += 4;
            // Each index must name a vertex of this mesh. With 3 vertices, 0 to 2 pass, while 3 or
            // -1 throws.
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
    // The cached mean edge length and box are marked invalid so that they are worked out again for
    // the loaded data.
    mesh.meanEdgeLengthValid = false;
    mesh.boxValid = false;
    // rebuildLoadedLetters passes true only for the body, so plates are not labelled.
    if (labelComponents)
        mesh.labelComponents();
}

void readLetter(ByteSource& in, LetterModel& letter, int32_t version)
{
    // The reading order mirrors writeLetter, and each test names the last version without the
    // field. A 1003 file, for example, has top marks but no cut lists.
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
    // count(1) bounds the name length by the number of bytes left.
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
    if (version > 1006)
        readVec2s(in, letter.holePoints, in.count(VEC2_SIZE));
    if (version > 1007)
        readOutlineSet(in, letter.outlines, version);
    // Files of version 1008 and below hold only a body mesh, so the plate stays
    // default-constructed.
    readProjectMesh(in, letter.body, letter.colour);
    if (version > 1008)
        readProjectMesh(in, letter.plate, letter.colour);
}

// Rebuilds the letters' meshes, letters spread over the machine's cores (each mesh is its own). A failure
// of any letter is raised here once all threads have stopped.
void rebuildLoadedLetters(std::vector<LetterModel>& letters)
{
    base::runTasks(letters.size(), 0, [&letters](size_t i) {
        rebuildLoadedMesh(letters[i].body, true);
        rebuildLoadedMesh(letters[i].plate, false);
    });
}

// atoi of a short text: leading blanks, a sign, then digits.
int32_t leadingNumber(std::span<const uint8_t> text)
{
    size_t i = 0;
    // The blanks are the space and the characters from tab to carriage return, which is what
    // isspace counts in the C locale.
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    int32_t value = 0;
    // projectFileVersion passes at most four characters, so the value stays within 9999 in
    // magnitude.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = value * 10 + (text[i] - '0');
    return negative ? -value : value;
}

} // namespace

std::vector<uint8_t> encodeProject(const AppDocument& document)
{
    ByteSink out;
    // The reserve covers the header and the mesh data. assign then sets the 64 header bytes to
    // zero before the version text is copied in.
    out.bytes.reserve(meshBytes(document));
    out.bytes.assign(PROJECT_HEADER_SIZE, 0);
    const char header[] = "Lumarix V1011";
    // sizeof includes the terminating zero, which projectFileVersion uses to end the text; the
    // rest of the 64 bytes stay zero.
    std::memcpy(out.bytes.data(), header, sizeof header);
    // Both outline sets are multiplied by outlineScale, which is why showProject sets the scale
    // back to 1 after an open.
    const float scale = document.outlineScale;
    out.count(document.sourceOutlines.size());
    for (const Paths& group : document.sourceOutlines)
        writeIntPaths(out, group, scale);
    writePointLists(out, document.workingOutlines, scale);
    // The letter count comes before the next id, matching the order in which decodeProject reads
    // them.
    out.count(document.letters.letters.size());
    out.i32(document.nextModelId);
    for (const LetterModel& letter : document.letters.letters)
        writeLetter(out, letter);
    out.i32(document.trailingValue);
    return std::move(out.bytes);
}

int32_t projectFileVersion(std::span<const uint8_t> header)
{
    // Only the first 64 bytes are considered, and only up to the first zero byte among them.
    header = header.first(std::min(header.size(), PROJECT_HEADER_SIZE));
    const auto end = std::find(header.begin(), header.end(), uint8_t{0});
    const auto text = header.first(static_cast<size_t>(end - header.begin()));
    const auto v = std::find(text.begin(), text.end(), uint8_t{'V'});
    // A header reading "X V1011" gives 1011, and one without a "V", such as "1008abc", gives its
    // first four characters, 1008. A "V" at the very end leaves no digits and gives 0.
    const size_t start = v == text.end() ? 0 : static_cast<size_t>(v - text.begin()) + 1;
    const auto digits = text.subspan(start, std::min<size_t>(4, text.size() - start));
    return leadingNumber(digits);
}

bool decodeProject(std::span<const uint8_t> bytes, ProjectData& out)
{
    try {
        ByteSource in(bytes);
        // A file shorter than the 64-byte header throws here.
        const int32_t version = projectFileVersion(in.take(PROJECT_HEADER_SIZE));
        out.sourceOutlines.resize(in.count(COUNT_SIZE));
        for (Paths& group : out.sourceOutlines)
            readIntPaths(in, group);
        readPointLists(in, out.workingOutlines);
        const int32_t letterCount = in.i32();
        out.nextModelId = in.i32();
        // A negative letter count is taken as zero letters rather than refused.
        const size_t letters = letterCount < 0 ? 0 : in.bounded(static_cast<uint64_t>(letterCount), FIXED_LETTER_SIZE);
        // Clearing before the resize makes every letter start default-constructed even when `out`
        // already held letters, and fields absent from older versions depend on that.
        out.letters.clear();
        out.letters.resize(letters);
        for (LetterModel& letter : out.letters)
            readLetter(in, letter, version);
        out.trailingValue = in.i32();
        // Meshes are rebuilt only after the whole image, the trailing value included, has been
        // read, so a damaged file returns before any rebuild work starts.
        rebuildLoadedLetters(out.letters);
        return true;
    } catch (const Malformed&) {
        return false;
    }
}

} // namespace editor
