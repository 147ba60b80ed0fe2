/*
 * Builds a small TrueType font in memory, byte by byte, for import tests, using either a 'glyf'
 * table or the FTFH and FTFG tables. FontBytes appends big-endian integers through chained calls.
 * Each table helper returns one table's bytes, and build() lays the tables out behind an sfnt
 * table directory in tag order, padding each to four bytes. write() saves what build() returns,
 * while ftfHeader() and glyfGlyph() make the bytes a test puts into SfntTestFont.
 */
#include "SfntTestFont.h"

#include <algorithm>
#include <fstream>
#include <map>

FontBytes& FontBytes::u8(int value)
{
    // The cast keeps only the low eight bits, so u16 and u32 can pass wider values and each call
    // still writes exactly one byte.
    _bytes.push_back(static_cast<uint8_t>(value));
    return *this;
}

// High byte first; since u8 drops the upper bits, a negative value comes out as its 16-bit two's
// complement, e.g. -410 as FE 66.
FontBytes& FontBytes::u16(int value) { return u8(value >> 8).u8(value); }

FontBytes& FontBytes::u32(uint32_t value) { return u16(static_cast<int>(value >> 16)).u16(static_cast<int>(value)); }

FontBytes& FontBytes::append(const std::vector<uint8_t>& bytes)
{
    _bytes.insert(_bytes.end(), bytes.begin(), bytes.end());
    return *this;
}

namespace {

constexpr int kUnits = 2048;

std::vector<uint8_t> headTable(bool compact)
{
    FontBytes b;
    b.u32(0x00010000).u32(0x00010000).u32(0).u32(0x5F0F3CF5).u16(0).u16(kUnits);
    b.u32(0).u32(0).u32(0).u32(0);                 // created, modified
    b.u16(0).u16(0xFE66).u16(2048).u16(1638);      // xMin, yMin (-410), xMax, yMax
    // The long 'loca' flag of 1 matches build(), which writes every 'loca' entry with u32.
    b.u16(0).u16(8).u16(2).u16(1).u16(compact ? 0x4654 : 0); // style, lowest ppem, direction, long loca, format
    return b;
}

std::vector<uint8_t> hheaTable(int metrics)
{
    FontBytes b;
    b.u32(0x00010000).u16(1638).u16(0xFE66).u16(0).u16(2048).u16(0).u16(0).u16(2048).u16(1).u16(0).u16(0);
    // The last field is the glyph count from build(), so every glyph has the four-byte record
    // build() writes into 'hmtx'.
    b.u16(0).u16(0).u16(0).u16(0).u16(0).u16(metrics);
    return b;
}

std::vector<uint8_t> maxpTable(int glyphs)
{
    FontBytes b;
    b.u32(0x00010000).u16(glyphs).u16(200).u16(20).u16(200).u16(20).u16(2).u16(0).u16(0).u16(0).u16(0);
    b.u16(0).u16(0).u16(4).u16(4);
    return b;
}

std::vector<uint8_t> cmapTable(const std::vector<TestGlyph>& glyphs)
{
    // Format 4 with one segment per mapped character and the closing 0xFFFF segment.
    std::vector<std::pair<int, int>> map;
    for (size_t i = 0; i < glyphs.size(); ++i)
        if (glyphs[i].character)
            map.emplace_back(static_cast<int>(glyphs[i].character), static_cast<int>(i + 1));
    // Segment end codes must rise, so the pairs are put in character order; glyph index i + 1
    // skips the empty glyph 0.
    std::sort(map.begin(), map.end());
    map.emplace_back(0xFFFF, 0);
    const int segments = static_cast<int>(map.size());
    FontBytes sub;
    // Length is the 14-byte header, the 2-byte pad and four arrays of 2 bytes per segment: one
    // mapped character gives 2 segments and 16 + 16 = 32 bytes.
    sub.u16(4).u16(16 + 8 * segments).u16(0).u16(segments * 2).u16(2).u16(0).u16(0);
    for (const auto& [code, glyph] : map)
        sub.u16(code);
    sub.u16(0);
    for (const auto& [code, glyph] : map)
        sub.u16(code);
    for (const auto& [code, glyph] : map)
        sub.u16(code == 0xFFFF ? 1 : (glyph - code) & 0xFFFF);
    // Range offsets of zero leave the mapping to the deltas.
    for (int i = 0; i < segments; ++i)
        sub.u16(0);
    FontBytes b;
    // One subtable record, platform 3 encoding 1, at offset 12: the 4-byte header plus the 8-byte
    // record.
    b.u16(0).u16(1).u16(3).u16(1).u32(12).append(sub);
    return b;
}

std::vector<uint8_t> pad(std::vector<uint8_t> bytes)
{
    while (bytes.size() % 4)
        bytes.push_back(0);
    return bytes;
}

} // namespace

std::vector<uint8_t> SfntTestFont::build() const
{
    const int count = static_cast<int>(glyphs.size()) + 1;
    FontBytes glyphTable, loca, hmtx;
    // Each later entry is the end of one glyph's data, so entry k + 1 closes glyph k and there are
    // count + 1 entries.
    loca.u32(0).u32(0); // glyph 0 is empty
    hmtx.u16(500).u16(0);
    for (const TestGlyph& glyph : glyphs) {
        glyphTable.append(glyph.data);
        loca.u32(static_cast<uint32_t>(glyphTable.bytes().size()));
        hmtx.u16(glyph.advance).u16(0);
    }
    // The override replaces every entry, the two leading zeros included, so a test supplies the
    // whole 'loca' table.
    if (!locations.empty()) {
        loca = FontBytes();
        for (uint32_t location : locations)
            loca.u32(location);
    }
    std::map<std::string, std::vector<uint8_t>> tables;
    tables["head"] = headTable(compact);
    tables["hhea"] = hheaTable(count);
    tables["maxp"] = maxpTable(count);
    tables["hmtx"] = hmtx;
    tables["cmap"] = cmapTable(glyphs);
    tables["loca"] = loca;
    // A 'name' table with no records: format, count 0 and a string offset just past those three
    // words.
    tables["name"] = FontBytes().u16(0).u16(0).u16(6);
    tables["post"] = FontBytes().u32(0x00030000).u32(0).u16(0).u16(0).u32(0).u32(0).u32(0).u32(0).u32(0);
    if (compact) {
        // The member of the same name hides the free function, hence the qualified call; an empty
        // member means the default header for this glyph count.
        tables["FTFH"] = ftfHeader.empty() ? ::ftfHeader(0x00010000, static_cast<uint32_t>(count), kUnits, 11, 0x22)
                                           : ftfHeader;
        if (withGlyphTable)
            tables["FTFG"] = glyphTable;
    } else {
        tables["glyf"] = glyphTable;
    }
    // 'FTFG' and 'FTFH' sort before the lower-case tags, as the directory wants.
    const int numTables = static_cast<int>(tables.size());
    FontBytes font;
    // 128 and 3 fit 8 to 15 tables; with 9 tables the last field is 9 × 16 - 128 = 16.
    font.u32(0x00010000).u16(numTables).u16(128).u16(3).u16(numTables * 16 - 128);
    // The first table follows the 12-byte header and 16 bytes per record: with 9 tables it starts
    // at 156.
    uint32_t offset = 12 + 16 * static_cast<uint32_t>(numTables);
    std::vector<uint8_t> body;
    for (const auto& [tag, table] : tables) {
        // The record holds the unpadded length and a zero checksum, while the offset advances by
        // the padded size, so every table starts on a four-byte boundary.
        font.u8(tag[0]).u8(tag[1]).u8(tag[2]).u8(tag[3]).u32(0).u32(offset).u32(static_cast<uint32_t>(table.size()));
        const std::vector<uint8_t> padded = pad(table);
        body.insert(body.end(), padded.begin(), padded.end());
        offset += static_cast<uint32_t>(padded.size());
    }
    font.append(body);
    return font.bytes();
}

std::string SfntTestFont::write(const std::string& path) const
{
    const std::vector<uint8_t> bytes = build();
    // A file that cannot be opened is not reported; returning the path lets a caller pass the call
    // straight on.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    return path;
}

std::vector<uint8_t> ftfHeader(uint32_t version, uint32_t glyphCount, int units, int shift, int widths,
                               int firstPpem, std::vector<uint8_t> perSize, std::vector<uint8_t> overrides,
                               uint32_t firstCovered)
{
    FontBytes b;
    b.u32(version).u32(glyphCount).u16(units).u8(shift).u8(widths).u16(0).u16(0);
    // The last size is firstPpem plus the per-size count minus one: the defaults 8 and {0} give 8
    // and 8.
    b.u8(firstPpem).u8(firstPpem + static_cast<int>(perSize.size()) - 1).append(perSize);
    b.u32(static_cast<uint32_t>(overrides.size()));
    // The covered start and the override bytes follow the count only when there are overrides.
    if (!overrides.empty())
        b.u32(firstCovered).append(overrides);
    return b;
}

std::vector<uint8_t> glyfGlyph(const std::vector<std::pair<int, int>>& points, const std::vector<int>& contourEnds)
{
    FontBytes b;
    // Needs at least one point; the box starts from the first.
    int xMin = points[0].first, xMax = xMin, yMin = points[0].second, yMax = yMin;
    for (const auto& [x, y] : points) {
        xMin = std::min(xMin, x);
        xMax = std::max(xMax, x);
        yMin = std::min(yMin, y);
        yMax = std::max(yMax, y);
    }
    b.u16(static_cast<int>(contourEnds.size())).u16(xMin).u16(yMin).u16(xMax).u16(yMax);
    for (int end : contourEnds)
        b.u16(end);
    b.u16(0);
    for (size_t i = 0; i < points.size(); ++i)
        b.u8(1); // on curve, 16-bit deltas
    int previous = 0;
    for (const auto& point : points) {
        // Deltas run from the previous point, the first from 0: (0,0), (100,0), (100,100) write x
        // 0, 100, 0 and y 0, 0, 100.
        b.u16(point.first - previous);
        previous = point.first;
    }
    previous = 0;
    for (const auto& point : points) {
        b.u16(point.second - previous);
        previous = point.second;
    }
    // Padding keeps the next glyph, and so its 'loca' offset, on a four-byte boundary.
    return pad(b);
}
