#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

class LetterList;
class LetterModel;

// The bodies of all letters as ASCII STL, one solid per letter. A relative path is taken under `folder`.
// False when the file cannot be created or a write or the close fails.
bool exportAsciiStl(const std::string& path, const LetterList& letters, const std::filesystem::path& folder);
// One solid "Default" of the letter's body, positions times scale. False when a write fails.
bool writeAsciiStlSolid(const LetterModel& letter, std::FILE* file, float scale);

// One binary STL per index position i, "<folder>/<prefix>_<i>.stl", body then plate. With
// skipLettersWithOutlines, letters carrying outline records are left out (their numbers stay unused).
// False at the first file that cannot be created, written or closed.
bool exportBinaryStlPerLetter(const std::vector<int>& indices, const std::filesystem::path& folder,
                              const std::string& prefix, const LetterList& letters, bool skipLettersWithOutlines);
// Header, count and triangles of body and plate, little-endian. False when a write fails.
bool writeBinaryStl(const LetterModel& letter, std::FILE* file, float scale);
