#pragma once

#include "geometry/LayerColorTable.h"
#include "geometry/MeshData.h"
#include "geometry/OutlinePaths.h"
#include "geometry/OutlineSet.h"

#include "engine/math/Color.h"
#include "engine/math/Mat4.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// One printable letter, held by value: meshes, cut outlines, colour bands, build marks, the interior
// points of its separate parts and its outline records. Lengths in millimetres.
class LetterModel {
public:
    int32_t id = -1;
    engine::Color4B colour;
    std::string name;
    MeshData body;
    MeshData plate;
    ContourSet bottomOuterCut;
    ContourSet topOuterCut;
    ContourSet bottomInnerCut;
    ContourSet topInnerCut;
    // Taken into the print task being assembled (print workspace only).
    bool taskFlag = false;
    std::array<float, COLOUR_BAND_COUNT> bandFraction;
    std::array<engine::Color4F, COLOUR_BAND_COUNT> bandColour;
    float topFillMark = 0.0f;
    float bottomFillMark = 0.0f;
    float topMarkLow = 0.0f;
    float topMarkHigh = 0.0f;
    float leanAngle = 0.0f;
    std::array<int32_t, COLOUR_BAND_COUNT> bandExtruder;
    bool leanOn = false;
    bool topStepOrFillet = false;
    bool bottomStepOn = false;
    float bottomMarkLow = 0.0f;
    float bottomMarkHigh = 0.0f;
    std::vector<engine::Vec2> holePoints;
    OutlineSet outlines;
    // Toggled by the print workspace each time it turns the letter over.
    bool upright = true;

    LetterModel();

    // Moves the meshes, hole points and outline records by d, the cut outlines too when moveCuts.
    void translate(const engine::Vec3& d, bool moveCuts);
    // Moves the letter in the plane by whole units: the outline records exactly, the meshes, hole points and
    // cut outlines to the nearest float.
    void shiftInPlane(const IntPoint& by);
    // Rotation and scale of m about c on meshes, hole points, outline records and, when withCuts, the
    // cut outlines.
    void transformAbout(const engine::Mat4& m, const engine::Vec3& c, bool withCuts);
    // As transformAbout about the centre of the body's box, without the cut outlines.
    void transform(const engine::Mat4& m);
    // About the centre of the body's box, then lowered so that the box's lower corner stays on z = 0.
    void transformAroundCentre(const engine::Mat4& m, bool withCuts);
    // Same fraction, colour and extruder in all bands.
    bool sameColorLayers(const LetterModel& other) const;
};

// The letters of the document or of the print workspace, in display order.
class LetterList {
public:
    std::vector<LetterModel> letters;

    // Destroys every letter and frees the storage.
    void releaseLetters();
    // Destroys every letter.
    void clear();
};
