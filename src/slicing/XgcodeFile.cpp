/*
 * Builds, parses and writes the header of a .gx job file, then assembles the job file from three
 * blocks stored as separate files. fillXgcodeHeader sets the magic, the first-block offset and the
 * print figures from a clamped config. writeXgcodeFile then measures the blocks on disk, derives
 * the thumbnail and G-code offsets from their sizes, and writes the serialized header followed by
 * each block in order. HeaderWriter and HeaderReader walk the same little-endian field order after
 * the 16-byte magic, so serializing and parsing must list the fields identically.
 */
#include "slicing/XgcodeFile.h"

#include "base/FileFunctions.h"
#include "slicing/SlicerConfig.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <vector>

namespace {

// Writes fields little-endian into the byte array, starting right after the 16-byte magic.
class HeaderWriter {
public:
    explicit HeaderWriter(XgcodeHeaderBytes& bytes) : _bytes(bytes) {}
    // Stores the low `size` bytes of value, lowest first, so 0x12345678 with size 4 becomes 78 56
    // 34 12. Six four-byte fields reach byte 40, and nine two-byte fields end exactly at byte 58,
    // the header size.
    void put(uint32_t value, int size)
    {
        for (int i = 0; i < size; ++i)
            _bytes[_at++] = static_cast<unsigned char>(value >> (8 * i));
    }

private:
    XgcodeHeaderBytes& _bytes;
    size_t _at = 16;
};

class HeaderReader {
public:
    explicit HeaderReader(const XgcodeHeaderBytes& bytes) : _bytes(bytes) {}
    // Reads sizeof(T) bytes, lowest first, so the destination's type decides whether 4 or 2 bytes
    // are consumed.
    template <typename T>
    void get(T& value)
    {
        uint32_t result = 0;
        for (size_t i = 0; i < sizeof(T); ++i)
            result |= static_cast<uint32_t>(_bytes[_at++]) << (8 * i);
        value = static_cast<T>(result);
    }

private:
    const XgcodeHeaderBytes& _bytes;
    size_t _at = 16;
};

// Zero, negative and NaN values all fail `value > 0` and give 0. Anything at or above 4294967295
// gives that maximum, and the rest is truncated, so 1.5 minutes times 60 gives 90.
uint32_t saturateToU32(double value)
{
    if (!(value > 0.0))
        return 0;
    if (value >= static_cast<double>(std::numeric_limits<uint32_t>::max()))
        return std::numeric_limits<uint32_t>::max();
    return static_cast<uint32_t>(value);
}

// Size of a readable file, 0 for an empty path or a file that is missing or unreadable.
uint64_t blockSize(const std::string& path)
{
    if (path.empty())
        return 0;
    std::error_code error;
    const uint64_t size = std::filesystem::file_size(path, error);
    return error ? 0 : size;
}

bool copyBlock(std::FILE* out, const std::string& path, uint64_t size)
{
    if (size == 0)
        return true;
    FilePtr in(std::fopen(path.c_str(), "rb"));
    if (!in)
        return false;
    // Copies in 1 MiB chunks. A source shorter than the size measured earlier makes fread fall
    // short, and the copy fails.
    std::vector<char> chunk(1 << 20);
    while (size > 0) {
        const size_t want = static_cast<size_t>(std::min<uint64_t>(size, chunk.size()));
        if (std::fread(chunk.data(), 1, want, in.get()) != want || std::fwrite(chunk.data(), 1, want, out) != want)
            return false;
        size -= want;
    }
    return true;
}

struct BlockSizes {
    uint64_t firstBlock;
    uint64_t thumbnail;
    uint64_t gcode;
};

bool writeBlocks(std::FILE* out, XgcodeHeader& header, const BlockSizes& sizes, const std::string& firstBlockPath,
                 const std::string& thumbnailPath, const std::string& gcodePath)
{
    // The header goes first, then the blocks in offset order; && stops at the first failed write.
    const XgcodeHeaderBytes bytes = serializeXgcodeHeader(header);
    return std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size() &&
           copyBlock(out, firstBlockPath, sizes.firstBlock) && copyBlock(out, thumbnailPath, sizes.thumbnail) &&
           copyBlock(out, gcodePath, sizes.gcode);
}

} // namespace

XgcodeHeaderBytes serializeXgcodeHeader(const XgcodeHeader& header)
{
    XgcodeHeaderBytes bytes{};
    std::memcpy(bytes.data(), header.magic.data(), header.magic.size());
    HeaderWriter writer(bytes);
    for (uint32_t value : {header.firstBlockOffset, header.thumbnailOffset, header.gcodeOffset, header.printSeconds,
                           header.filamentT0, header.filamentT1})
        writer.put(value, 4);
    for (uint16_t value : {header.fixed15, header.layerHeight, header.infillDensity, header.shellCount,
                           header.baseSpeed, header.platTemp, header.rightTemp, header.leftTemp, header.fixed0101})
        writer.put(value, 2);
    return bytes;
}

bool parseXgcodeHeader(const XgcodeHeaderBytes& bytes, XgcodeHeader& header)
{
    // Only the magic's 11 characters are compared, without the string's terminating null; all 16
    // magic bytes are then copied as they are.
    if (std::memcmp(bytes.data(), kXgcodeMagic, sizeof(kXgcodeMagic) - 1) != 0)
        return false;
    std::memcpy(header.magic.data(), bytes.data(), header.magic.size());
    // Reads the fields in the same order serializeXgcodeHeader writes them.
    HeaderReader reader(bytes);
    reader.get(header.firstBlockOffset);
    reader.get(header.thumbnailOffset);
    reader.get(header.gcodeOffset);
    reader.get(header.printSeconds);
    reader.get(header.filamentT0);
    reader.get(header.filamentT1);
    for (uint16_t* field : {&header.fixed15, &header.layerHeight, &header.infillDensity, &header.shellCount,
                            &header.baseSpeed, &header.platTemp, &header.rightTemp, &header.leftTemp,
                            &header.fixed0101})
        reader.get(*field);
    return true;
}

void fillXgcodeHeader(XgcodeHeader& header, const SlicerConfig& config, double minutes, double metresT0,
                      double metresT1)
{
    // Clamps a copy, so the caller's config is left unchanged.
    SlicerConfig clamped = config;
    SlicerConfig::clamp(clamped);
    header.magic = {};
    // The remaining magic bytes stay zero from the reset above.
    std::memcpy(header.magic.data(), kXgcodeMagic, sizeof(kXgcodeMagic) - 1);
    header.firstBlockOffset = kXgcodeHeaderSize;
    // Stored as seconds and millimetres; 2.3456 metres gives 2345 mm after truncation.
    header.printSeconds = saturateToU32(minutes * 60.0);
    header.filamentT0 = saturateToU32(metresT0 * 1000.0);
    header.filamentT1 = saturateToU32(metresT1 * 1000.0);
    header.fixed15 = 15;
    // Millimetres become micrometres and a fraction becomes percent, both truncated; an infill
    // density of 0.25 gives 25.
    header.layerHeight = static_cast<uint16_t>(clamped.layerHeight * 1000.0f);
    header.infillDensity = static_cast<uint16_t>(clamped.infill.density * 100.0f);
    header.shellCount = static_cast<uint16_t>(clamped.shell.count);
    header.baseSpeed = static_cast<uint16_t>(clamped.baseSpeed);
    header.platTemp = static_cast<uint16_t>(clamped.platTemp);
    header.rightTemp = static_cast<uint16_t>(clamped.rightTemp);
    header.leftTemp = static_cast<uint16_t>(clamped.leftTemp);
    header.fixed0101 = 0x0101;
}

bool writeXgcodeFile(const std::string& path, XgcodeHeader header, const std::string& firstBlockPath,
                     const std::string& thumbnailPath, const std::string& gcodePath)
{
    const BlockSizes sizes{blockSize(firstBlockPath), blockSize(thumbnailPath), blockSize(gcodePath)};
    // Computed in 64 bits so that oversized blocks are caught before they reach a 32-bit field.
    // With offset 58, a 1000-byte first block and a 5000-byte thumbnail, the thumbnail starts at
    // 1058 and the G-code at 6058.
    const uint64_t gcodeOffset = uint64_t{header.firstBlockOffset} + sizes.firstBlock + sizes.thumbnail;
    // Rejected before the output is opened, so no file is created.
    if (sizes.gcode == 0 || gcodeOffset > std::numeric_limits<uint32_t>::max())
        return false;
    // This cannot exceed gcodeOffset. With no thumbnail, both offsets are equal.
    header.thumbnailOffset = static_cast<uint32_t>(header.firstBlockOffset + sizes.firstBlock);
    header.gcodeOffset = static_cast<uint32_t>(gcodeOffset);
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out)
        return false;
    const bool written = writeBlocks(out, header, sizes, firstBlockPath, thumbnailPath, gcodePath);
    // The result of fclose is checked because buffered data can fail only when it is flushed.
    const bool closed = std::fclose(out) == 0;
    if (written && closed)
        return true;
    // Any failure deletes the partly written file.
    std::remove(path.c_str());
    return false;
}
