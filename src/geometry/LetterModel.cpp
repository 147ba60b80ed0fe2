/*
 * Moves and transforms a letter's meshes, cut outlines, hole points and outline records together,
 * and compares colour bands. File-local helpers shift or rotate each part, while the member
 * methods choose which parts move. The outline records get their own translation, shift or
 * transform.
 */
#include "geometry/LetterModel.h"

using engine::Mat4;
using engine::Vec2;
using engine::Vec3;

namespace {

// (x, y) about c by the rotation-and-scale part of m; the translation of m is not applied.
Vec2 transformInPlane(const Mat4& m, const Vec3& c, const Vec2& p)
{
    Vec3 moved;
    // transformVector ignores m's translation, so p only turns and scales about c.
    m.transformVector(Vec3(p.x - c.x, p.y - c.y, 0.0f), &moved);
    return {c.x + moved.x, c.y + moved.y};
}

void transformPointsInPlane(const Mat4& m, const Vec3& c, std::vector<Vec2>& points)
{
    for (Vec2& point : points)
        point = transformInPlane(m, c, point);
}

void translateMesh(MeshData& mesh, const Vec3& d)
{
    for (MeshVertex& vertex : mesh.vertices)
        vertex.position += d;
    if (mesh.boxValid) {
        mesh.box._min += d;
        mesh.box._max += d;
    }
    // A valid box is shifted with the vertices rather than recomputed, and the mean edge length is
    // marked for recomputation.
    mesh.meanEdgeLengthValid = false;
}

std::array<ContourSet*, 4> cutsOf(LetterModel& letter)
{
    return {&letter.bottomOuterCut, &letter.topOuterCut, &letter.bottomInnerCut, &letter.topInnerCut};
}

// The meshes and hole points moved by d, the cut outlines too when moveCuts; the outline records stay.
void translateGeometry(LetterModel& letter, const Vec3& d, bool moveCuts)
{
    translateMesh(letter.body, d);
    translateMesh(letter.plate, d);
    const Vec2 planar(d.x, d.y);
    for (Vec2& point : letter.holePoints)
        point += planar;
    if (!moveCuts)
        return;
    for (ContourSet* cut : cutsOf(letter))
        for (auto& polyline : *cut)
            for (Vec2& point : polyline)
                point += planar;
}

void lowerMesh(MeshData& mesh, float dz)
{
    for (MeshVertex& vertex : mesh.vertices)
        vertex.position.z -= dz;
}

} // namespace

LetterModel::LetterModel()
{
    bandFraction.fill(1.0f);
    bandExtruder.fill(0);
}

void LetterModel::translate(const Vec3& d, bool moveCuts)
{
    translateGeometry(*this, d, moveCuts);
    Mat4 move;
    Mat4::createTranslation(d, &move);
    // The outline records take the full 3D translation as a matrix.
    outlines.transform(move);
}

void LetterModel::shiftInPlane(const IntPoint& by)
{
    // The float geometry gets the same shift in millimetres; outlines.shift takes the integer
    // units.
    translateGeometry(*this, Vec3(unitsToMm(by.X), unitsToMm(by.Y), 0.0f), true);
    outlines.shift(by);
}

void LetterModel::transformAbout(const Mat4& m, const Vec3& c, bool withCuts)
{
    body.transform(m, c);
    plate.transform(m, c);
    if (withCuts)
        for (ContourSet* cut : cutsOf(*this))
            for (auto& polyline : *cut)
                transformPointsInPlane(m, c, polyline);
    transformPointsInPlane(m, c, holePoints);
    outlines.transformAbout(m, c);
}

void LetterModel::transform(const Mat4& m) { transformAbout(m, body.getCenter(), false); }

void LetterModel::transformAroundCentre(const Mat4& m, bool withCuts)
{
    const Vec3 c = body.getCenter();
    Vec3 lowerCorner;
    // Offset of the box's lower corner from the centre, turned by m before the transform so that
    // it uses the old box.
    m.transformVector(body.getAABB()._min - c, &lowerCorner);
    const float lowerZ = c.z + lowerCorner.z;
    transformAbout(m, c, withCuts);
    // c stays fixed, so c.z + lowerCorner.z is the moved corner's height, and subtracting it puts
    // the corner on z = 0.
    lowerMesh(body, lowerZ);
    lowerMesh(plate, lowerZ);
}

bool LetterModel::sameColorLayers(const LetterModel& other) const
{
    return bandFraction == other.bandFraction && bandColour == other.bandColour && bandExtruder == other.bandExtruder;
}

// Swapping with an empty vector releases the capacity; clear keeps it.
void LetterList::releaseLetters() { std::vector<LetterModel>().swap(letters); }

void LetterList::clear() { letters.clear(); }
