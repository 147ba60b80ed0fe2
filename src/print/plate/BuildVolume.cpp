/*
 * Builds, at construction, every vertex array and label of the build volume's drawing. After that,
 * checkBounds only recolours the six face quads. The constructor halves the width and depth once
 * and hands the half sizes a and b to each build step. buildFaces also grows _box to the volume's
 * box, from -a to a, -b to b and 0 to height, which checkBounds then tests against. paintFace
 * finds a face's vertices by their position in the face array, so that array must follow the Face
 * enum's order.
 */
#include "print/plate/BuildVolume.h"

#include "slicing/SlicerReasons.h"

#include <cmath>

using engine::Color4B;
using engine::Color4F;
using engine::Vec3;

namespace {

constexpr Color4B HIDDEN_FACE(0, 0, 0, 0);
constexpr Color4B BED_BORDER(184, 193, 204, 255);
constexpr Color4B BED_FRONT(0, 119, 204, 255);
const Color4B GRID_CENTRE_LINE(Color4F(0.2f, 0.2f, 0.2f, 0.6f));
const Color4B GRID_LINE(Color4F(0.3f, 0.3f, 0.3f, 0.6f));
const Color4B EDGE(Color4F(0.9f, 0.9f, 0.9f, 0.8f));

// The bed's border is this share of the half width wide, on every side.
constexpr double BED_BORDER_SHARE = 0.2;

void addLine(std::vector<ColouredVertex>& lines, const Vec3& from, const Vec3& to, const Color4B& colour)
{
    lines.push_back({from, colour});
    lines.push_back({to, colour});
}

std::string sizeText(int size) { return std::to_string(size) + " mm"; }

} // namespace

BuildVolume::BuildVolume(int width, int depth, int height)
{
    // Integer halving comes before the cast, so a 235 mm width gives a = 117, not 117.5.
    const float a = static_cast<float>(width / 2);
    const float b = static_cast<float>(depth / 2);
    buildFaces(a, b, static_cast<float>(height));
    buildGrid(a, b);
    buildEdges(a, b, static_cast<float>(height));
    buildBed(a, b);
    buildLabels(width, depth, height, a, b);
}

void BuildVolume::buildFaces(float a, float b, float height)
{
    const float z = height;
    // The rows must stay in the order of the Face enum, because paintFace reaches face f's
    // vertices at f * 4 to f * 4 + 3.
    const Vec3 corners[FACE_COUNT][4] = {
        {{a, b, z}, {a, -b, z}, {-a, -b, z}, {-a, b, z}},     // top
        {{a, b, 0}, {a, -b, 0}, {-a, -b, 0}, {-a, b, 0}},     // bottom
        {{a, b, z}, {a, b, 0}, {-a, b, 0}, {-a, b, z}},       // back
        {{a, -b, z}, {a, -b, 0}, {-a, -b, 0}, {-a, -b, z}},   // front
        {{a, b, z}, {a, -b, z}, {a, -b, 0}, {a, b, 0}},       // right
        {{-a, b, z}, {-a, -b, z}, {-a, -b, 0}, {-a, b, 0}},   // left
    };
    for (const auto& face : corners)
        for (const Vec3& corner : face) {
            _faceVertices.push_back({corner, HIDDEN_FACE});
            // The faces' corners are the volume's eight corners, so the box ends up from (-a, -b,
            // 0) to (a, b, height).
            _box.expand(corner);
        }
    // Two triangles per face, each over that face's own four vertices (4f to 4f + 3), so painting
    // one face never colours another.
    _faceIndices = {1, 0, 2, 2, 0, 3, 4, 5, 6, 6, 7, 4, 9, 11, 8, 9, 11, 10,
                    13, 12, 15, 14, 13, 15, 16, 17, 18, 18, 19, 16, 20, 23, 21, 21, 23, 22};
}

// Lines every 10 mm across the bed, the two through the centre darker.
void BuildVolume::buildGrid(float a, float b)
{
    // Integer division drops any partial step. For example, b = 117 gives rows = 11 and lines at y
    // = -110 to 110 in steps of 10, each running the full width from -a to a.
    const int rows = static_cast<int>(b) / static_cast<int>(GRID_STEP);
    for (int j = -rows; j <= rows; ++j) {
        const float y = GRID_STEP * static_cast<float>(j);
        addLine(_gridLines, Vec3(-a, y, 0), Vec3(a, y, 0), j == 0 ? GRID_CENTRE_LINE : GRID_LINE);
    }
    const int columns = static_cast<int>(a) / static_cast<int>(GRID_STEP);
    for (int i = -columns; i <= columns; ++i) {
        const float x = GRID_STEP * static_cast<float>(i);
        addLine(_gridLines, Vec3(x, -b, 0), Vec3(x, b, 0), i == 0 ? GRID_CENTRE_LINE : GRID_LINE);
    }
}

// The vertical and top edges (the bed shows the bottom ones), then red, green and blue axes from the
// front left corner.
void BuildVolume::buildEdges(float a, float b, float height)
{
    const float z = height;
    const Vec3 top[4] = {{a, b, z}, {-a, b, z}, {-a, -b, z}, {a, -b, z}};
    for (const Vec3& corner : top)
        addLine(_edgeLines, Vec3(corner.x, corner.y, 0), corner, EDGE);
    addLine(_edgeLines, Vec3(a, b, z), Vec3(a, -b, z), EDGE);
    addLine(_edgeLines, Vec3(a, -b, z), Vec3(-a, -b, z), EDGE);
    addLine(_edgeLines, Vec3(-a, -b, z), Vec3(-a, b, z), EDGE);
    addLine(_edgeLines, Vec3(-a, b, z), Vec3(a, b, z), EDGE);
    // The axes start at the bed's front left corner and run 30 mm along x, y and z.
    const Vec3 origin(-a, -b, 0);
    addLine(_edgeLines, origin, Vec3(AXIS_LENGTH - a, -b, 0), Color4B(255, 0, 0, 255));
    addLine(_edgeLines, origin, Vec3(-a, AXIS_LENGTH - b, 0), Color4B(0, 255, 0, 255));
    addLine(_edgeLines, origin, Vec3(-a, -b, AXIS_LENGTH), Color4B(0, 0, 255, 255));
}

// A grey border along the back and the sides and a blue strip along the front, around an open centre.
// The border's width comes from the half width alone, so a bed much shallower than wide turns it
// inside out; that only shows, it measures nothing.
void BuildVolume::buildBed(float a, float b)
{
    // The inset is floored. For example, a = 117 gives 23.4, so inset = 23, ai = 94 and bi = b -
    // 23.
    const float inset = static_cast<float>(std::floor(BED_BORDER_SHARE * static_cast<double>(a)));
    const float ai = a - inset;
    const float bi = b - inset;
    // Corners 0 to 11 outline the back band (y from bi to b), the two side bands (x beyond ±ai, y
    // between ±bi) and the front corners at -bi and -b.
    const Vec3 corners[12] = {{a, b, 0},   {-a, b, 0},   {a, bi, 0},   {ai, bi, 0},  {-ai, bi, 0}, {-a, bi, 0},
                              {ai, -bi, 0}, {-ai, -bi, 0}, {a, -bi, 0}, {-a, -bi, 0}, {-a, -b, 0}, {a, -b, 0}};
    for (const Vec3& corner : corners)
        _bedVertices.push_back({corner, BED_BORDER});
    // Corners 8 to 11 are repeated as vertices 12 to 15 in the front colour. Each vertex has a
    // single colour, so the front strip needs its own vertices, while the side bands keep using 8
    // and 9 in the border colour.
    for (int copied = 8; copied < 12; ++copied)
        _bedVertices.push_back({corners[copied], BED_FRONT});
    // Back band from vertices 0, 1, 2 and 5; right band from 2, 3, 6 and 8; left band from 4, 5, 9
    // and 7; front strip from the blue copies 12 to 15.
    _bedIndices = {0, 1, 2, 2, 1, 5, 2, 3, 6, 6, 8, 2, 4, 5, 9, 9, 7, 4, 12, 13, 14, 14, 15, 12};
}

void BuildVolume::buildLabels(int width, int depth, int height, float a, float b)
{
    // The width label sits 10 mm behind the back edge, starting where the x axis ends. The depth
    // label stands 10 mm left of the bed, turned 270 degrees about z. The height label stands
    // above the back left corner at axis height, turned 90 degrees about y.
    _labels[0] = {sizeText(width), Vec3(AXIS_LENGTH - a, b + 10.0f, 0), {0.0f, 0.5f}, Vec3()};
    _labels[1] = {sizeText(depth), Vec3(-10.0f - a, b - 80.0f, 0), {0.0f, 0.5f}, Vec3(0, 0, 270.0f)};
    _labels[2] = {sizeText(height), Vec3(-a, b + 10.0f, AXIS_LENGTH), {0.5f, 0.5f}, Vec3(0, 90.0f, 0)};
}

void BuildVolume::paintFace(Face face, const Color4B& colour)
{
    // The index relies on buildFaces having put four vertices per face in Face order.
    for (int k = 0; k < 4; ++k)
        _faceVertices[static_cast<size_t>(face * 4 + k)].colour = colour;
}

engine::AABB brimBounds(const engine::AABB& box)
{
    // An empty box is returned unchanged rather than grown.
    if (box.isEmpty())
        return box;
    engine::AABB grown = box;
    // Only x and y grow, by BRIM_GROWTH on each side. A box 10 mm wide becomes 14 mm wide, and its
    // z range stays as it was.
    grown._min -= Vec3(BRIM_GROWTH, BRIM_GROWTH, 0.0f);
    grown._max += Vec3(BRIM_GROWTH, BRIM_GROWTH, 0.0f);
    return grown;
}

bool BuildVolume::checkBounds(const engine::AABB& box)
{
    // All faces go back to hidden first, so a face that stuck out in an earlier check is cleared
    // when the new box fits.
    for (ColouredVertex& vertex : _faceVertices)
        vertex.colour = HIDDEN_FACE;
    const Vec3& low = box._min;
    const Vec3& high = box._max;
    // The entries follow the Face enum's order. Side tests are strict, so a box touching a side
    // exactly is inside. The bottom counts only when the box is both more than BED_TOLERANCE away
    // from the bed and below it: low.z = -0.05 passes, low.z = -0.2 is out.
    const bool out[FACE_COUNT] = {
        slicerreason::tallerThanVolume(high.z, _box._max.z),
        !(std::fabs(low.z - _box._min.z) < BED_TOLERANCE) && low.z < _box._min.z,
        high.y > _box._max.y,
        low.y < _box._min.y,
        high.x > _box._max.x,
        low.x < _box._min.x,
    };
    // The flag is reset before the loop, so it reflects this check alone.
    _outOfVolume = false;
    for (int face = 0; face < FACE_COUNT; ++face) {
        if (out[face]) {
            paintFace(static_cast<Face>(face), OUT_OF_VOLUME_COLOUR);
            _outOfVolume = true;
        }
    }
    return _outOfVolume;
}
