#pragma once

#include "geometry/OutlinePaths.h"

#include <array>
#include <cstdint>
#include <string>

class LetterList;
class LetterModel;

namespace engine {
class UserMessages;
} // namespace engine

namespace editor {


// Most faces the document's letters may hold together.
inline constexpr int64_t kFaceLimit = 1'000'000;

// The body faces of all letters.
int64_t countFaces(const LetterList& letters);
// True when adding the candidate's body would take the letters above the face limit; the user has then
// been told.
bool checkFaceLimit(const LetterList& letters, const LetterModel& candidate, engine::UserMessages& messages);
// The x, y and z extents of the letter's body box for the model size fields ("%.2f").
std::array<std::string, 3> modelSizeTexts(const LetterModel& letter);
// True when every group of more than one path has a path whose box contains the boxes of all the others.
bool outlinesValid(const OutlineGroups& groups);

} // namespace editor
