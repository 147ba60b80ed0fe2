/*
 * Writes a project document as the bytes of a chosen format version, so a reader can be tested on
 * files it did not write. Out appends each value's bytes in host order. Its letter and shape
 * writers leave out every row whose version guard the requested number does not pass.
 * writeProjectVersion lays down the stream in one fixed order: a 64-byte zero-padded header, the
 * source outline groups, the working outlines, the letter count, the next id, each letter, and a
 * trailing value. Any reader must take the rows in that same order.
 */
#include "editor/files/OlderVersionWriter.h"

#include <cstring>
#include <string>

namespace testsupport {
namespace {

// Byte sink for one file; version is fixed at construction and decides which optional rows
// letter() and shape() write.
class Out {
public:
    explicit Out(int32_t version) : version(version) {}

    // Copies the value's object bytes as they lie in memory, so the file's byte order is the
    // machine's own; padding bytes of a struct would be copied too, so only scalar types go
    // through here.
    template <typename T> void raw(T value)
    {
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T)); // the test machine is little-endian
        data.insert(data.end(), bytes, bytes + sizeof(T));
    }
    // Counts are written as 32-bit unsigned; a size_t above that range would wrap silently.
    void u32(size_t n) { raw(static_cast<uint32_t>(n)); }

    // Each list is its count followed by x then y floats per point; an empty set writes just a
    // zero count.
    void points(const ContourSet& lists)
    {
        u32(lists.size());
        for (const auto& list : lists) {
            u32(list.size());
            for (const engine::Vec2& p : list) {
                raw(p.x);
                raw(p.y);
            }
        }
    }
    // Integer points are widened to 64 bits so the row width does not depend on the point type's
    // own size.
    void paths(const Paths& all)
    {
        u32(all.size());
        for (const Path& path : all) {
            u32(path.size());
            for (const IntPoint& p : path) {
                raw(static_cast<int64_t>(p.X));
                raw(static_cast<int64_t>(p.Y));
            }
        }
    }
    // Fixed part first (path count, kind, six floats, flag as one byte), then adjust only past
    // version 1009, then the component ids and the paths.
    void shape(const OutlineShape& s)
    {
        raw(s.pathCount);
        raw(s.kind);
        for (float v : {s.z, s.offset, s.width, s.endZ, s.endOffset, s.endWidth})
            raw(v);
        raw(static_cast<uint8_t>(s.spareFlag));
        if (version > 1009)
            raw(s.adjust);
        u32(s.components.size());
        for (int32_t c : s.components)
            raw(c);
        paths(s.paths);
    }
    // Vertex and face counts go first as int32 so a reader can size its arrays; six floats follow
    // per vertex (position then normal), then every index of each face.
    void mesh(const MeshData& m, const engine::Color4B& c)
    {
        raw(static_cast<int32_t>(m.vertices.size()));
        raw(static_cast<int32_t>(m.faces.size()));
        for (uint8_t channel : {c.r, c.g, c.b, c.a})
            raw(channel);
        for (const MeshVertex& v : m.vertices)
            for (float f : {v.position.x, v.position.y, v.position.z, v.normal.x, v.normal.y, v.normal.z})
                raw(f);
        for (const MeshFace& f : m.faces)
            for (int32_t i : f.v)
                raw(i);
    }
    // Rows come in file position order, not in guard order: for example, version 1003 writes
    // leanOn and topStepOrFillet, then topMarkLow/High (past 1002), then the fill marks (past
    // 1001), but no leanAngle, which needs past 1004.
    void letter(const LetterModel& l)
    {
        raw(l.id);
        for (const engine::Color4F& c : l.bandColour)
            for (float f : {c.r, c.g, c.b, c.a})
                raw(f);
        for (int32_t e : l.bandExtruder)
            raw(e);
        for (float f : l.bandFraction)
            raw(f);
        if (version > 1000) {
            raw(static_cast<uint8_t>(l.leanOn));
            raw(static_cast<uint8_t>(l.topStepOrFillet));
        }
        if (version > 1002) {
            raw(l.topMarkLow);
            raw(l.topMarkHigh);
        }
        if (version > 1001) {
            raw(l.bottomFillMark);
            raw(l.topFillMark);
        }
        if (version > 1004)
            raw(l.leanAngle);
        if (version > 1010) {
            raw(static_cast<uint8_t>(l.bottomStepOn));
            raw(l.bottomMarkLow);
            raw(l.bottomMarkHigh);
        }
        // The name is its byte count followed by the raw bytes, with no terminator.
        u32(l.name.size());
        data.insert(data.end(), l.name.begin(), l.name.end());
        if (version > 1003) {
            points(l.bottomOuterCut);
            points(l.topOuterCut);
        }
        if (version > 1005) {
            points(l.bottomInnerCut);
            points(l.topInnerCut);
        }
        if (version > 1006) {
            u32(l.holePoints.size());
            for (const engine::Vec2& p : l.holePoints) {
                raw(p.x);
                raw(p.y);
            }
        }
        if (version > 1007) {
            u32(l.outlines.shapes.size());
            for (const OutlineShape& s : l.outlines.shapes)
                shape(s);
            // The base shape follows the counted shapes and is always written once, so it is not
            // included in the count.
            shape(l.outlines.base);
        }
        mesh(l.body, l.colour);
        // The plate mesh shares the letter's colour and exists only past version 1008.
        if (version > 1008)
            mesh(l.plate, l.colour);
    }

    // The format number that every guard in letter() and shape() compares against.
    int32_t version;
    // The bytes written so far; writeProjectVersion returns it as the file.
    std::vector<uint8_t> data;
};

} // namespace

std::vector<uint8_t> writeProjectVersion(const AppDocument& document, int32_t version)
{
    Out out(version);
    const std::string header = "Lumarix V" + std::to_string(version);
    // The header is a fixed 64 bytes, zeroed first so whatever the version text does not fill
    // reads as zeros.
    out.data.assign(64, 0);
    std::memcpy(out.data.data(), header.data(), header.size());
    out.u32(document.sourceOutlines.size());
    for (const Paths& group : document.sourceOutlines)
        out.paths(group);
    out.points(document.workingOutlines);
    out.u32(document.letters.letters.size());
    // The next id sits between the letter count and the letters themselves.
    out.raw(document.nextModelId);
    for (const LetterModel& letter : document.letters.letters)
        out.letter(letter);
    out.raw(document.trailingValue);
    return out.data;
}

} // namespace testsupport
