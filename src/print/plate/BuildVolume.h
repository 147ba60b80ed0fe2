#pragma once

#include "engine/math/AABB.h"
#include "engine/math/Color.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// One vertex of the build-volume drawing: position, then colour, as the coloured draw nodes take them.
struct ColouredVertex {
    engine::Vec3 position;
    engine::Color4B colour;
};
static_assert(sizeof(ColouredVertex) == 16, "the build volume's arrays are uploaded as they are");

// A size label of the build volume: its text, where it stands, its anchor and its rotation in degrees.
struct BuildVolumeLabel {
    std::string text;
    engine::Vec3 position;
    engine::Vec2 anchor{0.5f, 0.5f};
    engine::Vec3 rotation;
};

// What a brim of the contour mode adds to the letters' box: this much on each side in x and y, mm.
inline constexpr float BRIM_GROWTH = 2.0f;
// The box grown by the brim (z unchanged); an empty box stays empty.
engine::AABB brimBounds(const engine::AABB& box);

// The printer's build volume as the print workspace draws it, centred on the origin with the bed at
// z = 0: a framed bed with a 10 mm grid, the vertical and top edges, three short axes at the front left
// corner, three size labels, and six box faces that are invisible until a check finds the task's letters
// sticking out on their side.
class BuildVolume {
public:
    // The faces in the order of their four vertices each.
    enum Face { TOP, BOTTOM, BACK, FRONT, RIGHT, LEFT, FACE_COUNT };

    static constexpr float GRID_STEP = 10.0f;
    static constexpr float AXIS_LENGTH = 30.0f;
    // A box this close below the bed counts as standing on it.
    static constexpr float BED_TOLERANCE = 0.1f;
    static constexpr engine::Color4B OUT_OF_VOLUME_COLOUR{255, 0, 0, 50};

    // The volume for a printer of width, depth and height in whole millimetres; odd sizes are halved with
    // truncation about the centre, while the labels show the sizes given.
    BuildVolume(int width, int depth, int height);

    const engine::AABB& box() const { return _box; }
    // Indexed triangles of the bed's border.
    const std::vector<ColouredVertex>& bedVertices() const { return _bedVertices; }
    const std::vector<uint32_t>& bedIndices() const { return _bedIndices; }
    // Indexed triangles of the six faces, coloured by the last check.
    const std::vector<ColouredVertex>& faceVertices() const { return _faceVertices; }
    const std::vector<uint32_t>& faceIndices() const { return _faceIndices; }
    // Line segments, two vertices each.
    const std::vector<ColouredVertex>& gridLines() const { return _gridLines; }
    // Line segments of the edges, then of the three axes.
    const std::vector<ColouredVertex>& edgeLines() const { return _edgeLines; }
    const std::array<BuildVolumeLabel, 3>& labels() const { return _labels; }

    // Colours the faces on whose side the box sticks out of the volume and returns whether any did. A
    // box up to BED_TOLERANCE below the bed, floating above it, touching a side exactly, or reaching above
    // the top by no more than the slicer's height tolerance is inside; an empty box is inside.
    bool checkBounds(const engine::AABB& box);
    // Whether the last checked box stuck out.
    bool outOfVolume() const { return _outOfVolume; }

private:
    void buildFaces(float a, float b, float height);
    void buildGrid(float a, float b);
    void buildEdges(float a, float b, float height);
    void buildBed(float a, float b);
    void buildLabels(int width, int depth, int height, float a, float b);
    void paintFace(Face face, const engine::Color4B& colour);

    engine::AABB _box;
    std::vector<ColouredVertex> _bedVertices;
    std::vector<uint32_t> _bedIndices;
    std::vector<ColouredVertex> _faceVertices;
    std::vector<uint32_t> _faceIndices;
    std::vector<ColouredVertex> _gridLines;
    std::vector<ColouredVertex> _edgeLines;
    std::array<BuildVolumeLabel, 3> _labels;
    bool _outOfVolume = false;
};
