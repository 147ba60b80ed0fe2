#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

class LetterList;
class LetterModel;

// The bodies of all letters as ASCII STL, one solid per letter. A relative path is taken under `folder`.
// False when the file cannot be created or a write or the close fails.
bool exportAsciiStl(const std::string& path, const LetterList& letters, const std::filesystem::path& folder);
// One solid "Default" of the letter's body, positions times scale. False when a write fails.
bool writeAsciiStlSolid(const LetterModel& letter, std::FILE* file, float scale);

// Header, count and triangles of body and plate, little-endian. False when a write fails.
bool writeBinaryStl(const LetterModel& letter, std::FILE* file, float scale);
