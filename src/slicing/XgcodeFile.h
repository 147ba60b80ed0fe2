#pragma once

#include <array>
#include <cstdint>
#include <string>

struct SlicerConfig;

// The 58-byte header of a ".gx" job file (stored little-endian, without padding).
struct XgcodeHeader {
    std::array<char, 16> magic{};
    uint32_t firstBlockOffset = 0;
    uint32_t thumbnailOffset = 0;
    uint32_t gcodeOffset = 0;
    uint32_t printSeconds = 0;
    uint32_t filamentT0 = 0;  // millimetres
    uint32_t filamentT1 = 0;  // millimetres
    uint16_t fixed15 = 0;
    uint16_t layerHeight = 0;    // micrometres
    uint16_t infillDensity = 0;  // percent
    uint16_t shellCount = 0;
    uint16_t baseSpeed = 0;
    uint16_t platTemp = 0;
    uint16_t rightTemp = 0;
    uint16_t leftTemp = 0;
    uint16_t fixed0101 = 0;
};

inline constexpr size_t kXgcodeHeaderSize = 58;
inline constexpr char kXgcodeMagic[] = "xgcode 1.0\n";

using XgcodeHeaderBytes = std::array<unsigned char, kXgcodeHeaderSize>;

XgcodeHeaderBytes serializeXgcodeHeader(const XgcodeHeader& header);
// False when the bytes do not start with the magic.
bool parseXgcodeHeader(const XgcodeHeaderBytes& bytes, XgcodeHeader& header);

// Fills everything but the thumbnail and G-code offsets, from the clamped form of `config` (the one written for
// the slicer). Time and filament are saturated into their fields.
void fillXgcodeHeader(XgcodeHeader& header, const SlicerConfig& config, double minutes, double metresT0,
                      double metresT1);
// Writes header, first block, thumbnail and G-code. Empty or missing first block and thumbnail are left out.
// False, with no file left behind, when the G-code is missing or empty or any write fails.
bool writeXgcodeFile(const std::string& path, XgcodeHeader header, const std::string& firstBlockPath,
                     const std::string& thumbnailPath, const std::string& gcodePath);
