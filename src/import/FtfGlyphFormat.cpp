/*
 * Builds glyph outlines for fonts of the compact glyph format from the FTFH, loca and FTFG tables
 * that FreeType loads. ftf_face_init reads the header once per face into FTF_Data.
 * ftf_read_simple_glyph then finds a glyph's bytes and reads its records, taking outline records
 * directly and loading component records recursively with composed transforms and edits. It maps
 * the points to pixels through a global transform, fits them to the pixel grid on scaled loads,
 * and emits a TrueType-style outline. All parsing goes through ByteReader, whose sticky failure
 * flag lets a run of reads be checked once; results are FreeType error codes, 0 meaning success.
 */
#include "import/FtfGlyphFormat.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

#include <algorithm>

namespace {

// Deepest chain of component records; deeper data (a glyph that refers back to itself) is rejected.
constexpr int kMaxComponentDepth = 16;

// Big-endian reads inside one byte range; a read past the end sets the error and yields 0.
class ByteReader {
public:
    // The reader does not own the bytes, so the buffer must outlive it; reading starts at position
    // 0.
    ByteReader(const uint8_t* data, size_t size) : _data(data), _size(size) {}

    bool failed() const { return _failed; }
    bool atEnd() const { return _pos >= _size; }

    // Reads `bytes` bytes, most significant first, so bytes 0x01 0x02 at width 2 give 0x0102. Once
    // the reader has failed, every later read returns 0 without moving, which lets callers test
    // failed() once after a group of reads. A width of 0 reads nothing and returns 0.
    uint32_t unsignedValue(int bytes)
    {
        if (_failed || bytes < 0 || _size - _pos < static_cast<size_t>(bytes) || _pos > _size) {
            _failed = true;
            return 0;
        }
        uint32_t value = 0;
        for (int i = 0; i < bytes; ++i)
            value = (value << 8) | _data[_pos++];
        return value;
    }
    uint8_t byte() { return static_cast<uint8_t>(unsignedValue(1)); }
    uint16_t ushort() { return static_cast<uint16_t>(unsignedValue(2)); }
    uint32_t ulong() { return unsignedValue(4); }
    // A signed value of width 1 or 2.
    int64_t signedValue(int width)
    {
        const uint32_t raw = unsignedValue(width);
        // Width 1 sign-extends the low byte and any other width the low 16 bits: raw 0xFF at width
        // 1 gives -1, and raw 0xFFFE at width 2 gives -2.
        return width == 1 ? static_cast<int8_t>(raw) : static_cast<int16_t>(raw);
    }
    // Copies `count` bytes and advances past them; with too few bytes left it returns an empty
    // vector, sets the failure flag and leaves the position unchanged.
    std::vector<uint8_t> bytes(size_t count)
    {
        if (_failed || _size - _pos < count) {
            _failed = true;
            return {};
        }
        std::vector<uint8_t> out(_data + _pos, _data + _pos + count);
        _pos += count;
        return out;
    }

private:
    const uint8_t* _data;
    size_t _size;
    size_t _pos = 0;
    // Sticky: after the first short read no later read advances or returns data.
    bool _failed = false;
};

// Uses FreeType's two-call pattern: a call with a null buffer asks for the table length, then a
// second call reads the table into `out`. A missing table returns FreeType's error, and a
// zero-length table leaves `out` empty and succeeds.
int loadTable(FT_Face face, FT_ULong tag, std::vector<uint8_t>& out)
{
    FT_ULong length = 0;
    FT_Error error = FT_Load_Sfnt_Table(face, tag, 0, nullptr, &length);
    if (error)
        return error;
    out.assign(length, 0);
    return length ? FT_Load_Sfnt_Table(face, tag, 0, out.data(), &length) : 0;
}

// Products are formed in 128 bits and results kept within +-2^44, far beyond any real font's values, so that
// deeply nested or extreme transforms cannot overflow.
using Wide = __int128;
constexpr int64_t kValueLimit = int64_t(1) << 44;

// Clamps while the value is still 128-bit, so the narrowing cast cannot wrap.
int64_t bounded(Wide value) { return static_cast<int64_t>(std::clamp<Wide>(value, -kValueLimit, kValueLimit)); }

// T applied after M.
FtfTransform compose(const FtfTransform& t, const FtfTransform& m)
{
    // Matrix product in 26.6, where 64 stands for 1.0: the product of two 26.6 values has 12
    // fraction bits, and >> 6 brings it back to 6. For example, t.a = 128 (2.0) and m.a = 96 (1.5)
    // give (128*96)>>6 = 192 (3.0). M's translation is mapped through T's matrix before T's
    // translation is added, and the two scales multiply.
    FtfTransform r;
    r.a = bounded((Wide(t.a) * m.a + Wide(t.c) * m.b) >> 6);
    r.c = bounded((Wide(t.a) * m.c + Wide(t.c) * m.d) >> 6);
    r.b = bounded((Wide(t.b) * m.a + Wide(t.d) * m.b) >> 6);
    r.d = bounded((Wide(t.b) * m.c + Wide(t.d) * m.d) >> 6);
    r.e = bounded(((Wide(t.a) * m.e + Wide(t.c) * m.f) >> 6) + t.e);
    r.f = bounded(((Wide(t.b) * m.e + Wide(t.d) * m.f) >> 6) + t.f);
    r.scale = bounded((Wide(t.scale) * m.scale) >> 6);
    return r;
}

// A coordinate-width value in 26.6.
int64_t coordinateFixed(ByteReader& in, const FTF_Data& data) { return in.signedValue(data.coordWidth) * 64; }

// Reads a mask byte, then only the fields whose bits are set, in the order a, b, c, d (bits 0-3),
// e (0x10), f (0x20), scale (0x40); unset fields keep identity values. Matrix entries and scale
// are stored raw at matrixWidth, and offsets are converted to 26.6. Bit 0x80 is returned through
// `mask` for the caller.
FtfTransform readMaskedTransform(ByteReader& in, const FTF_Data& data, uint8_t& mask)
{
    FtfTransform t;
    mask = in.byte();
    int64_t* matrix[] = {&t.a, &t.b, &t.c, &t.d};
    for (int bit = 0; bit < 4; ++bit)
        if (mask & (1 << bit))
            *matrix[bit] = in.signedValue(data.matrixWidth);
    if (mask & 0x10)
        t.e = coordinateFixed(in, data);
    if (mask & 0x20)
        t.f = coordinateFixed(in, data);
    if (mask & 0x40)
        t.scale = in.signedValue(data.matrixWidth);
    return t;
}

// One point operation of an edit. The top two bits of `head` select the operation in applyEdit,
// its low nibble starts the index, and bits 4 and 5 are read as flags.
struct PointItem {
    uint8_t head = 0;
    unsigned index = 0;
    int64_t dx = 0, dy = 0;
};

// A change to one record of a loaded component. The top three bits of `op` choose which transform
// field is read, bit 0x10 flips contour direction, bit 0x08 widens point indices, and the low
// three bits count point items (0 to 7).
struct Edit {
    unsigned target = 0;
    uint8_t op = 0;
    FtfTransform transform;
    std::vector<PointItem> items;
};

// The point index is the low nibble of head, plus a second byte times 256 when wideIndex is set,
// so indices reach up to 15 + 255*256. The head range decides which offsets follow: 0x80-0x8F and
// 0xC0 upward read dx and dy, 0x90-0x9F only dx, 0xA0-0xAF only dy, 0xB0-0xBF one value used for
// both, and below 0x80 nothing is read.
PointItem readPointItem(ByteReader& in, const FTF_Data& data, bool wideIndex)
{
    PointItem item;
    item.head = in.byte();
    item.index = item.head & 0x0F;
    if (wideIndex)
        item.index += in.byte() * 256u;
    const uint8_t head = item.head;
    if ((head >= 0x80 && head <= 0x8F) || head >= 0xC0) {
        item.dx = in.signedValue(data.coordWidth);
        item.dy = in.signedValue(data.coordWidth);
    } else if (head >= 0x90 && head <= 0x9F) {
        item.dx = in.signedValue(data.coordWidth);
    } else if (head >= 0xA0 && head <= 0xAF) {
        item.dy = in.signedValue(data.coordWidth);
    } else if (head >= 0xB0 && head <= 0xBF) {
        item.dx = item.dy = in.signedValue(data.coordWidth);
    }
    return item;
}

// The first byte carries a continuation flag (0x80), the low 6 bits of the target record, and a
// flag (0x40) that adds a high byte to the target. The top three bits of op pick the transform: 2
// sets a, 3 sets d, 4 e, 5 f, 6 scale, 7 a masked transform, while 0 and 1 read none and leave the
// identity.
Edit readEdit(ByteReader& in, const FTF_Data& data, bool& more)
{
    Edit edit;
    const uint8_t first = in.byte();
    more = (first & 0x80) != 0;
    edit.target = first & 0x3Fu;
    if (first & 0x40)
        edit.target += in.byte() * 256u;
    edit.op = in.byte();
    switch (edit.op >> 5) {
    case 2: edit.transform.a = in.signedValue(data.matrixWidth); break;
    case 3: edit.transform.d = in.signedValue(data.matrixWidth); break;
    case 4: edit.transform.e = coordinateFixed(in, data); break;
    case 5: edit.transform.f = coordinateFixed(in, data); break;
    case 6: edit.transform.scale = in.signedValue(data.matrixWidth); break;
    case 7: {
        uint8_t mask = 0;
        edit.transform = readMaskedTransform(in, data, mask);
        break;
    }
    default: break;
    }
    for (int i = 0; i < (edit.op & 7); ++i)
        edit.items.push_back(readPointItem(in, data, (edit.op & 0x08) != 0));
    return edit;
}

// Overwrites point p with the next point when p is the first outline point, and with the previous
// point otherwise, including its reference index. It fails when that neighbour lies past the
// record: with r = 2 and n = 1, p = 2 has neighbour 3, which is not below 3.
bool copyNeighbour(FTF_Record& record, unsigned p)
{
    const unsigned r = static_cast<unsigned>(record.r);
    const unsigned neighbour = p == r ? p + 1 : p - 1;
    if (neighbour >= static_cast<unsigned>(record.r + record.n))
        return false;
    if (record.r > 0)
        record.referenceIndices[p - r] = record.referenceIndices[neighbour - r];
    record.flags[p] = record.flags[neighbour];
    record.xs[p] = record.xs[neighbour];
    record.ys[p] = record.ys[neighbour];
    return true;
}

// Inserts a point after p, using the item's dx/dy as its coordinates and head bit 4 as its flag.
// With references, the new point takes p's reference index when head bit 0x20 is set, and
// otherwise that of the outline point after p, wrapping to the first outline point after the last.
// n grows by one, so R+N coordinates and flags and N reference indices stay consistent.
void insertAfter(FTF_Record& record, unsigned p, const PointItem& item)
{
    const size_t at = p + 1;
    record.xs.insert(record.xs.begin() + static_cast<long>(at), item.dx);
    record.ys.insert(record.ys.begin() + static_cast<long>(at), item.dy);
    record.flags.insert(record.flags.begin() + static_cast<long>(at), static_cast<uint8_t>((item.head >> 4) & 1));
    if (record.r > 0) {
        const size_t outline = p - static_cast<unsigned>(record.r);
        uint8_t reference = record.referenceIndices[outline];
        if (!(item.head & 0x20))
            reference = outline + 1 < record.referenceIndices.size() ? record.referenceIndices[outline + 1]
                                                                      : record.referenceIndices[0];
        record.referenceIndices.insert(record.referenceIndices.begin() + static_cast<long>(outline + 1), reference);
    }
    ++record.n;
}

// An edit that names a record past the list is ignored and succeeds. The record's transform
// applies after the edit's transform. Point items then run in order by head>>6: 0 copies a
// neighbour onto an outline point, 1 sets a flag, 2 moves a point by dx/dy, and 3 inserts a point
// after an outline point. Out-of-range indices are skipped, and `total` is recomputed per item
// because inserts grow the record.
int applyEdit(const Edit& edit, FTF_RecordList& list)
{
    if (edit.target >= list.size())
        return 0;
    FTF_Record& record = list[edit.target];
    if (edit.op & 0x10)
        record.reverse = !record.reverse;
    if ((edit.op >> 5) >= 2)
        record.transform = compose(record.transform, edit.transform);
    for (const PointItem& item : edit.items) {
        const unsigned p = item.index;
        const unsigned total = static_cast<unsigned>(record.r + record.n);
        const bool outlinePoint = p >= static_cast<unsigned>(record.r) && p < total;
        switch (item.head >> 6) {
        case 0:
            if (outlinePoint && !copyNeighbour(record, p))
                return FT_Err_Invalid_Composite;
            break;
        case 1:
            if (p < total)
                record.flags[p] = (item.head >> 4) & 1;
            break;
        case 2:
            if (p < total) {
                record.xs[p] = bounded(Wide(record.xs[p]) + item.dx);
                record.ys[p] = bounded(Wide(record.ys[p]) + item.dy);
            }
            break;
        default:
            if (outlinePoint)
                insertAfter(record, p, item);
            break;
        }
    }
    return 0;
}

// Layout: R (one byte), N (two bytes), R+N coordinate pairs at coordWidth, R+N flag bytes, then N
// reference indices when both R and N are nonzero. The coordinate loop stops once a read fails,
// and the failure is checked once after all reads. Each reference index must name one of the R
// reference points, which keeps later lookups in range.
int readOutlineRecord(ByteReader& in, const FTF_Data& data, const FtfTransform& transform, FTF_Record& record)
{
    record.transform = transform;
    record.r = in.byte();
    record.n = in.ushort();
    const size_t total = static_cast<size_t>(record.r + record.n);
    record.xs.resize(total);
    record.ys.resize(total);
    for (size_t i = 0; i < total && !in.failed(); ++i) {
        record.xs[i] = in.signedValue(data.coordWidth);
        record.ys[i] = in.signedValue(data.coordWidth);
    }
    record.flags = in.bytes(total);
    if (record.r > 0 && record.n > 0)
        record.referenceIndices = in.bytes(static_cast<size_t>(record.n));
    if (in.failed())
        return FT_Err_Invalid_Composite;
    for (uint8_t reference : record.referenceIndices)
        if (reference >= record.r)
            return FT_Err_Invalid_Composite;
    return 0;
}

// The low three bits of the header give the byte width of the component's glyph index. Edits
// follow while each one sets its continuation flag, starting only if mask bit 0x80 is set. The
// component loads into its own list, so edit targets count from its first record, and the list is
// appended only after every edit succeeds.
int readComponentRecord(ByteReader& in, const FTF_Data& data, uint8_t header, const FtfTransform& transform,
                        FTF_RecordList& list, int depth)
{
    const unsigned glyph = in.unsignedValue(header & 7);
    uint8_t mask = 0;
    const FtfTransform own = readMaskedTransform(in, data, mask);
    std::vector<Edit> edits;
    for (bool more = (mask & 0x80) != 0; more && !in.failed();)
        edits.push_back(readEdit(in, data, more));
    if (in.failed())
        return FT_Err_Invalid_Composite;
    FTF_RecordList component;
    // The inherited transform applies after the component's own, and depth + 1 lets self-referring
    // data hit kMaxComponentDepth.
    if (const int error = ftf_load_glyph_records(data, glyph, compose(transform, own), component, depth + 1))
        return error;
    for (const Edit& edit : edits)
        if (const int error = applyEdit(edit, component))
            return error;
    list.insert(list.end(), component.begin(), component.end());
    return 0;
}

// Pixel fitting of one 26.6 value.
int64_t fitValue(int64_t value, int mode)
{
    // Mode 1 moves a 26.6 value to the centre of its pixel, and mode 2 rounds it to the nearest
    // pixel edge. For 100 (about 1.56 px), mode 1 gives 64+32 = 96 and mode 2 gives 132 & ~63 =
    // 128.
    if (mode == 1)
        return (value & ~int64_t(63)) + 32;
    if (mode == 2)
        return (value + 32) & ~int64_t(63);
    return value;
}

// Sizes outside firstPpem..lastPpem use the entry at the nearer end: with a range of 8-20, ppem 30
// reads entry 12.
uint8_t perSizeByte(const FTF_Data& data, int ppem)
{
    const int index = std::clamp(ppem, static_cast<int>(data.firstPpem), static_cast<int>(data.lastPpem)) - data.firstPpem;
    return data.perSize[static_cast<size_t>(index)];
}

// A fitting byte in [centreLow, 0xBF] centres every point. Otherwise a point whose flag has bit 0
// takes its mode from bits 3-4 when bit 0x20 is set: 0x28 gives (0x28>>3)&3 = 1, which centres.
int fitX(uint8_t fitting, uint8_t flag, int centreLow)
{
    if (fitting >= centreLow && fitting <= 0xBF)
        return 1;
    return ((flag & 1) && (fitting & 0x20)) ? (fitting >> 3) & 3 : 0;
}

// Mirrors fitX for y, using flag bit 1, fitting bit 0x04 and the mode in bits 0-1: 5 gives mode 1.
int fitY(uint8_t fitting, uint8_t flag, int centreLow)
{
    if (fitting >= centreLow && fitting <= 0xBF)
        return 1;
    return ((flag & 2) && (fitting & 0x04)) ? fitting & 3 : 0;
}

} // namespace

// Returns 0 with active false when head is missing or declares another glyph data format, so other
// fonts load normally. It reads FTFH fields in order, then requires an ascending ppem range, units
// equal to 1 << shift with shift at most 15, the single accepted version, and value widths of 1 or
// 2 bytes. active becomes true only after loca and FTFG have loaded.
int ftf_face_init(FT_FaceRec_* face, FTF_Data& data, bool& active)
{
    active = false;
    const auto* head = static_cast<const TT_Header*>(FT_Get_Sfnt_Table(face, FT_SFNT_HEAD));
    if (!head || static_cast<uint16_t>(head->Glyph_Data_Format) != kFtfGlyphDataFormat)
        return 0;
    // Cleared before reading, so no tables from an earlier face survive.
    data = FTF_Data();
    std::vector<uint8_t> header;
    if (const int error = loadTable(face, FT_MAKE_TAG('F', 'T', 'F', 'H'), header))
        return error;
    ByteReader in(header.data(), header.size());
    data.version = in.ulong();
    data.glyphCount = in.ulong();
    data.units = in.ushort();
    data.shift = in.byte();
    data.widths = in.byte();
    data.originX = static_cast<int16_t>(in.ushort());
    data.originY = static_cast<int16_t>(in.ushort());
    data.firstPpem = in.byte();
    data.lastPpem = in.byte();
    if (in.failed() || data.lastPpem < data.firstPpem)
        return FT_Err_Invalid_Table;
    data.perSize = in.bytes(static_cast<size_t>(data.lastPpem - data.firstPpem + 1));
    data.overrideCount = in.ulong();
    if (data.overrideCount > 0) {
        data.firstCovered = in.ulong();
        data.overrides = in.bytes(data.overrideCount);
    }
    if (in.failed())
        return FT_Err_Invalid_Table;
    if (data.shift > 15 || data.units != (1u << data.shift))
        return FT_Err_Invalid_PPem;
    if (data.version != 0x00010000)
        return FT_Err_Invalid_Version;
    // widths packs the matrix value width in its high nibble and the coordinate width in its low
    // nibble, so 0x21 means 2-byte matrix values and 1-byte coordinates.
    data.matrixWidth = data.widths >> 4;
    data.coordWidth = data.widths & 0x0F;
    if ((data.matrixWidth != 1 && data.matrixWidth != 2) || (data.coordWidth != 1 && data.coordWidth != 2))
        return FT_Err_Invalid_Table;
    // Only read when overrideCount is nonzero, which ftf_fit_points checks first.
    data.lastCovered = data.firstCovered + data.overrideCount - 1;
    if (const int error = loadTable(face, FT_MAKE_TAG('l', 'o', 'c', 'a'), data.locations))
        return error;
    data.longLocations = head->Index_To_Loc_Format != 0;
    data.headUnits = head->Units_Per_EM;
    data.ascender = face->ascender;
    if (const int error = loadTable(face, FT_MAKE_TAG('F', 'T', 'F', 'G'), data.glyphTable))
        return error;
    active = true;
    return 0;
}

void ftf_face_done(FTF_Data& data) { data = FTF_Data(); }

// Short loca entries are stored halved and are doubled here, while long entries are byte offsets.
// A glyph's bytes run from its entry to the next one, and a glyph with no following entry gets
// length 0. Offset and length stay 0 when the start lies past FTFG. An end past FTFG is clamped
// only when it is the final loca entry; any other glyph gets nothing. When the end comes before
// the start, the length runs to the table's end.
void ftfLocateGlyph(const FTF_Data& data, unsigned glyph, uint32_t& offset, uint32_t& length)
{
    const size_t entry = data.longLocations ? 4 : 2;
    const size_t count = data.locations.size() / entry;
    const auto read = [&](size_t index) {
        ByteReader in(data.locations.data() + index * entry, entry);
        return data.longLocations ? in.ulong() : in.ushort() * 2u;
    };
    uint64_t start = 0, end = 0;
    if (glyph < count) {
        start = end = read(glyph);
        if (glyph + 1 < count)
            end = read(glyph + 1);
    }
    const uint64_t tableLength = data.glyphTable.size();
    offset = 0;
    length = 0;
    if (start > tableLength)
        return;
    if (end > tableLength) {
        if (glyph + 2 != count)
            return;
        end = tableLength; // the last entry clamped to the table
    }
    offset = static_cast<uint32_t>(start);
    length = static_cast<uint32_t>(end >= start ? end - start : tableLength - start);
}

// An index past glyphCount clears the whole list, including records the caller appended, and
// fails. An empty glyph adds nothing and succeeds. Records follow one another while header bit
// 0x40 is set: bit 0x80 marks an outline record, and otherwise the header starts a component whose
// records are appended in place. On a later error, records appended so far stay in the list.
int ftf_load_glyph_records(const FTF_Data& data, unsigned glyph, const FtfTransform& transform,
                           FTF_RecordList& list, int depth)
{
    if (glyph >= data.glyphCount) {
        list.clear();
        return FT_Err_Invalid_Glyph_Index;
    }
    if (depth > kMaxComponentDepth)
        return FT_Err_Invalid_Composite;
    uint32_t offset = 0, length = 0;
    ftfLocateGlyph(data, glyph, offset, length);
    if (length == 0)
        return 0;
    // Bounding the reader to this glyph's bytes keeps a record from reading into the next glyph.
    ByteReader in(data.glyphTable.data() + offset, length);
    for (bool more = true; more;) {
        const uint8_t header = in.byte();
        if (in.failed())
            return FT_Err_Invalid_Composite;
        more = (header & 0x40) != 0;
        if (header & 0x80) {
            FTF_Record record;
            if (const int error = readOutlineRecord(in, data, transform, record))
                return error;
            list.push_back(std::move(record));
        } else if (const int error = readComponentRecord(in, data, header, transform, list, depth)) {
            return error;
        }
    }
    return 0;
}

// The global transform scales record units (1 << shift per em) to 26.6 pixels and flips y so it
// grows downward from the ascender line, and it composes outside each record's own transform. For
// example, with shift 10 and xPpem 16, x = 512 becomes 512*16*64 >> 10 = 512, which is 8 px.
void ftf_transform_points(const FTF_Data& data, const FtfLoadSize& size, FTF_RecordList& list)
{
    const int s = data.shift;
    // Unscaled loads use headUnits/64 as the ppem, so headUnits 2048 gives 32 and outputs come out
    // in font units.
    const int64_t xPpem = size.unscaled ? data.headUnits >> 6 : size.xPpem;
    const int64_t yPpem = size.unscaled ? data.headUnits >> 6 : size.yPpem;
    const int64_t ascender = size.unscaled ? data.ascender : (size.ascender & ~int64_t(63));
    FtfTransform global;
    global.a = xPpem * 64;
    global.d = -(yPpem * 64);
    global.e = data.originX * 64 * xPpem;
    global.f = ascender * (int64_t(1) << s) - data.originY * 64 * yPpem;
    for (FTF_Record& record : list) {
        record.transform = compose(global, record.transform);
        const FtfTransform& t = record.transform;
        for (size_t i = 0; i < record.xs.size(); ++i) {
            const int64_t x = record.xs[i], y = record.ys[i];
            // Without references every point is absolute. With references only the R reference
            // points get the full transform; outline points are offsets scaled by scale and ppem
            // only, with y negated to match the flip, and are added to their references at
            // emission.
            if (record.r == 0 || i < static_cast<size_t>(record.r)) {
                record.xs[i] = bounded((Wide(t.a) * x + Wide(t.c) * y + t.e) >> s);
                record.ys[i] = bounded((Wide(t.b) * x + Wide(t.d) * y + t.f) >> s);
            } else {
                record.xs[i] = bounded((Wide(x) * t.scale * xPpem) >> s);
                record.ys[i] = bounded(-(Wide(yPpem) * t.scale * y) >> s);
            }
        }
    }
}

// Each axis gets a fitting byte from the per-size table. A covered glyph's override replaces both
// bytes up to the size in its low six bits: bit 0x80 centres y for points with flag bit 1, and bit
// 0x40 centres x for points with flag bit 0. Records without references are skipped. An outline
// point is fitted by its reference point's flag and uses the higher centring threshold 0x80,
// against 0x40 for reference points.
void ftf_fit_points(const FTF_Data& data, unsigned glyph, const FtfLoadSize& size, FTF_RecordList& list)
{
    uint8_t fitX0 = perSizeByte(data, size.xPpem);
    uint8_t fitY0 = perSizeByte(data, size.yPpem);
    if (data.overrideCount > 0 && glyph >= data.firstCovered && glyph <= data.lastCovered) {
        const uint8_t o = data.overrides[glyph - data.firstCovered];
        if ((o & 0x80) && size.yPpem <= (o & 0x3F)) {
            fitX0 = 0;
            fitY0 = 5;
        } else if ((o & 0x40) && size.xPpem <= (o & 0x3F)) {
            fitX0 = 0x28;
            fitY0 = 0;
        }
    }
    for (FTF_Record& record : list) {
        if (record.r == 0)
            continue;
        for (size_t i = 0; i < record.xs.size(); ++i) {
            const bool reference = i < static_cast<size_t>(record.r);
            const uint8_t flag = reference ? record.flags[i]
                                           : record.flags[record.referenceIndices[i - static_cast<size_t>(record.r)]];
            const int low = reference ? 0x40 : 0x80;
            record.xs[i] = fitValue(record.xs[i], fitX(fitX0, flag, low));
            record.ys[i] = fitValue(record.ys[i], fitY(fitY0, flag, low));
        }
    }
}

// Records with zero scale are dropped, and reference points are never emitted. Outline points go
// out in order, or backward when reverse is set, each offset by its reference point. Flag bit 0x80
// ends a contour, and every record's last point is forced to end one. Only the low two flag bits
// become the tag.
void ftf_emit_points(const FTF_RecordList& list, FtfGlyph& glyph)
{
    for (const FTF_Record& record : list) {
        if (record.transform.scale == 0)
            continue;
        for (int j = 0; j < record.n; ++j) {
            const int q = record.reverse ? record.n - 1 - j : j;
            const size_t point = static_cast<size_t>(record.r + q);
            int64_t x = record.xs[point], y = record.ys[point];
            if (record.r > 0) {
                const size_t reference = record.referenceIndices[static_cast<size_t>(q)];
                x += record.xs[reference];
                y += record.ys[reference];
            }
            uint8_t flag = record.flags[point];
            if (j == record.n - 1)
                flag |= 0x80;
            glyph.xs.push_back(x);
            glyph.ys.push_back(y);
            glyph.tags.push_back(flag & 3);
            if (flag & 0x80)
                glyph.contourEnds.push_back(static_cast<int>(glyph.xs.size()) - 1);
        }
    }
}

// An empty glyph loaded unscaled returns no points and the font's advance unchanged. Otherwise the
// points are fitted after the transform, because fitting works in pixels. The advance is scaled
// like x: xPpem*64*advance/headUnits, so 16 ppem, headUnits 1024 and an advance of 512 give 512 (8
// px).
int ftf_read_simple_glyph(const FTF_Data& data, unsigned glyph, const FtfLoadSize& size, int fontAdvance,
                          FtfGlyph& out)
{
    out = FtfGlyph();
    uint32_t offset = 0, length = 0;
    ftfLocateGlyph(data, glyph, offset, length);
    if (glyph < data.glyphCount && length == 0 && size.unscaled) {
        out.advance = fontAdvance; // an empty glyph keeps the font's own metric
        return 0;
    }
    FTF_RecordList list;
    if (const int error = ftf_load_glyph_records(data, glyph, FtfTransform(), list))
        return error;
    ftf_transform_points(data, size, list);
    if (!size.unscaled)
        ftf_fit_points(data, glyph, size, list);
    ftf_emit_points(list, out);
    const int64_t xPpem = size.unscaled ? data.headUnits >> 6 : size.xPpem;
    out.advance = data.headUnits ? (xPpem * 64 * fontAdvance) / data.headUnits : 0;
    return 0;
}
