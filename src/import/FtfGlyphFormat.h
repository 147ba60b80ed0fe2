#pragma once

#include "import/GlyphSource.h"

#include <cstdint>
#include <vector>

struct FT_FaceRec_;

// Reader of the compact glyph format: fonts whose 'head' declares glyph data format 0x4654 keep their glyphs
// as records in the table 'FTFG' (located through 'loca'), with a header and fitting tables in 'FTFH'.
// FreeType opens such fonts but finds no 'glyf' outlines; these functions build the outlines instead.
// Results are FreeType error codes.

// Glyph data format that marks the fonts of this format.
inline constexpr int kFtfGlyphDataFormat = 0x4654;

// Per face: the FTFH fields, its fitting tables, and the tables the glyph records are read from.
struct FTF_Data {
    uint32_t version = 0;
    uint32_t glyphCount = 0;
    uint16_t units = 0;
    uint8_t shift = 0;
    uint8_t widths = 0;
    int16_t originX = 0;
    int16_t originY = 0;
    uint8_t firstPpem = 0;
    uint8_t lastPpem = 0;
    std::vector<uint8_t> perSize;
    uint32_t overrideCount = 0;
    uint32_t firstCovered = 0;
    std::vector<uint8_t> overrides;
    uint8_t matrixWidth = 0;
    uint8_t coordWidth = 0;
    uint32_t lastCovered = 0;

    // Tables of the face: glyph records, glyph locations and what is needed to place them.
    std::vector<uint8_t> glyphTable; // FTFG
    std::vector<uint8_t> locations;  // loca
    bool longLocations = false;
    uint16_t headUnits = 0;
    int16_t ascender = 0;
};

// A transform in 26.6 fixed point: (x, y) maps to (a x + c y + e, b x + d y + f); scale applies to offsets.
struct FtfTransform {
    int64_t a = 64, b = 0, c = 0, d = 64, e = 0, f = 0, scale = 64;
};

// One loaded record: R reference points followed by N outline points.
struct FTF_Record {
    FtfTransform transform;
    bool reverse = false;
    int r = 0;
    int n = 0;
    std::vector<uint8_t> referenceIndices; // N entries when R > 0
    std::vector<uint8_t> flags;            // R + N
    std::vector<int64_t> xs, ys;           // R + N
};

using FTF_RecordList = std::vector<FTF_Record>;

// How a glyph is loaded: unscaled (font units) or at a size (26.6 pixels, with fitting).
struct FtfLoadSize {
    bool unscaled = true;
    int xPpem = 0;
    int yPpem = 0;
    int64_t ascender = 0; // the size's ascender in 26.6, used for scaled loads
};

// A loaded glyph: TrueType-style outline and the advance in the load's units.
struct FtfGlyph {
    std::vector<int64_t> xs, ys;
    std::vector<uint8_t> tags;
    std::vector<int> contourEnds;
    int64_t advance = 0;
};

// Reads the face's tables: success with `active` false for fonts of another glyph format.
int ftf_face_init(FT_FaceRec_* face, FTF_Data& data, bool& active);
void ftf_face_done(FTF_Data& data);

// Appends the records of glyph `glyph` with transform `transform` (components loaded recursively).
int ftf_load_glyph_records(const FTF_Data& data, unsigned glyph, const FtfTransform& transform,
                           FTF_RecordList& list, int depth = 0);
void ftf_transform_points(const FTF_Data& data, const FtfLoadSize& size, FTF_RecordList& list);
void ftf_fit_points(const FTF_Data& data, unsigned glyph, const FtfLoadSize& size, FTF_RecordList& list);
void ftf_emit_points(const FTF_RecordList& list, FtfGlyph& glyph);

// The whole glyph load: records, transform, fitting (scaled loads), emission and the advance from
// `fontAdvance` (the font's horizontal metric).
int ftf_read_simple_glyph(const FTF_Data& data, unsigned glyph, const FtfLoadSize& size, int fontAdvance,
                          FtfGlyph& out);

// Offset and length of a glyph's bytes inside FTFG, as the TrueType location lookup finds them.
void ftfLocateGlyph(const FTF_Data& data, unsigned glyph, uint32_t& offset, uint32_t& length);
