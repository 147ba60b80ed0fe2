#pragma once

#include "geometry/LetterModel.h"
#include "geometry/OutlinePaths.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <span>
#include <string>
#include <vector>

class AppDocument;

namespace editor {

// The ".lmx" project file: outlines, letters with their meshes, the next letter id and the trailing value.
inline constexpr int32_t PROJECT_FILE_VERSION = 1011;
inline constexpr size_t PROJECT_HEADER_SIZE = 64;

// What a project file holds, read apart from the document.
struct ProjectData {
    OutlineGroups sourceOutlines;
    ContourSet workingOutlines;
    int32_t nextModelId = 0;
    int32_t trailingValue = -1;
    std::vector<LetterModel> letters;
};

// The file image of the document at the newest version; outlines multiplied by document.outlineScale.
std::vector<uint8_t> encodeProject(const AppDocument& document);
// The version named in a header (its first 64 bytes at most): the four characters after the first "V",
// or the first four without one, read as a leading decimal number (0 when none).
int32_t projectFileVersion(std::span<const uint8_t> header);
// Reads a whole file image of any version up to the newest. False for a short, damaged or inconsistent
// image; `out` is then unspecified. Loaded meshes have their topology and normals rebuilt.
bool decodeProject(std::span<const uint8_t> bytes, ProjectData& out);


// Writes bytes to an open file; true when all were written.
using ProjectByteWriter = std::function<bool(std::FILE* file, const uint8_t* data, size_t size)>;

// Writes the document to a temporary file beside the target and renames it over the target, so a
// failure leaves any existing file as it was. False when anything failed.
bool saveProjectFile(const std::string& path, const ProjectByteWriter& writer = {});
// Reads the file into `out`; false when it cannot be read or is not a valid project file.
bool readProjectFile(const std::string& path, ProjectData& out);

} // namespace editor
