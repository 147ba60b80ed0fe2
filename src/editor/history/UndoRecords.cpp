/*
 * Converts letters and meshes into undo records and back, and copies records. Mesh snapshots hold
 * only positions and face corners; the restore side rebuilds the derived data. Each record type
 * copies its own fields in clone, after the shared type name and id. Its assign accepts only a
 * source whose type name and dynamic type both match. snapshotModels joins these parts: it fills
 * one letter snapshot per document letter and keeps meshes only where the mask is set.
 */
#include "editor/history/UndoRecords.h"

namespace editor {

namespace {

// Channels map in order: r, g, b, a to x, y, z, w, and back in toColor.
engine::Vec4 toVec4(const engine::Color4F& c) { return {c.r, c.g, c.b, c.a}; }
engine::Color4F toColor(const engine::Vec4& v) { return {v.x, v.y, v.z, v.w}; }

} // namespace

void snapshotMeshGeometry(const MeshData& mesh, MeshSnapshot& snapshot)
{
    // Vertex data other than the position is not stored.
    snapshot.positions.resize(mesh.vertices.size());
    for (size_t i = 0; i < mesh.vertices.size(); ++i)
        snapshot.positions[i] = mesh.vertices[i].position;
    snapshot.faces.resize(mesh.faces.size());
    for (size_t i = 0; i < mesh.faces.size(); ++i)
        snapshot.faces[i] = mesh.faces[i].v;
}

void restoreMeshGeometry(MeshData& mesh, const MeshSnapshot& snapshot)
{
    // Vertices that are kept keep their other fields; only their positions are overwritten.
    mesh.vertices.resize(snapshot.positions.size());
    for (size_t i = 0; i < snapshot.positions.size(); ++i)
        mesh.vertices[i].position = snapshot.positions[i];
    mesh.faces.resize(snapshot.faces.size());
    for (size_t i = 0; i < snapshot.faces.size(); ++i)
        mesh.faces[i].v = snapshot.faces[i];
    // Topology is rebuilt only for a mesh with faces; an emptied mesh must not keep its old edges.
    mesh.edges.clear();
    mesh.buildTopology();
    mesh.computeNormals();
    // The cached box no longer matches the new positions, so it is marked invalid.
    mesh.boxValid = false;
}

void CtrlEntity::assign(const CtrlEntity& other)
{
    // Copying a record onto itself is skipped; only the type name and id are copied.
    if (&other != this)
        copyBase(other);
}

void CtrlEntity::copyBase(const CtrlEntity& source)
{
    typeName = source.typeName;
    id = source.id;
}

std::unique_ptr<CtrlEntity> ClipPathUndoRedoData::clone() const
{
    auto copy = std::make_unique<ClipPathUndoRedoData>();
    // The copy gets the source's type name and id as well as the outline data.
    copy->copyBase(*this);
    copy->sourceOutlines = sourceOutlines;
    copy->sourceCharacters = sourceCharacters;
    copy->workingOutlines = workingOutlines;
    copy->outlineScale = outlineScale;
    return copy;
}

void ClipPathUndoRedoData::assign(const CtrlEntity&) {}

std::unique_ptr<CtrlEntity> ViewDirUndoRedoData::clone() const
{
    auto copy = std::make_unique<ViewDirUndoRedoData>();
    copy->copyBase(*this);
    copy->mode = mode;
    copy->cameraDistance = cameraDistance;
    copy->cameraRotation = cameraRotation;
    copy->cameraTarget = cameraTarget;
    copy->viewMatrix = viewMatrix;
    return copy;
}

void ViewDirUndoRedoData::assign(const CtrlEntity& other)
{
    // Only the tool mode is taken from another camera record; any other record type leaves this
    // one unchanged.
    if (const auto* view = dynamic_cast<const ViewDirUndoRedoData*>(&other))
        mode = view->mode;
}

std::unique_ptr<SubModelUndoRedoData> SubModelUndoRedoData::clone() const
{
    auto copy = std::make_unique<SubModelUndoRedoData>();
    // The copy runs through assign, which uses the default copy assignment, so both mesh snapshots
    // are copied as well.
    copy->assign(*this);
    return copy;
}

void SubModelUndoRedoData::assign(const SubModelUndoRedoData& other)
{
    if (&other != this)
        *this = other;
}

void SubModelUndoRedoData::takeFieldsFrom(const LetterModel& letter)
{
    id = letter.id;
    name = letter.name;
    colour = letter.colour;
    bandFraction = letter.bandFraction;
    // Band colours are stored as Vec4 and turned back into Color4F in giveFieldsTo.
    for (int i = 0; i < COLOUR_BAND_COUNT; ++i)
        bandColour[i] = toVec4(letter.bandColour[i]);
    bandExtruder = letter.bandExtruder;
    leanOn = letter.leanOn;
    topStepOrFillet = letter.topStepOrFillet;
    topMarkLow = letter.topMarkLow;
    topMarkHigh = letter.topMarkHigh;
    bottomStepOn = letter.bottomStepOn;
    bottomMarkLow = letter.bottomMarkLow;
    bottomMarkHigh = letter.bottomMarkHigh;
    topFillMark = letter.topFillMark;
    bottomFillMark = letter.bottomFillMark;
    leanAngle = letter.leanAngle;
    bottomOuterCut = letter.bottomOuterCut;
    topOuterCut = letter.topOuterCut;
    bottomInnerCut = letter.bottomInnerCut;
    topInnerCut = letter.topInnerCut;
    holePoints = letter.holePoints;
    outlines = letter.outlines;
}

void SubModelUndoRedoData::giveFieldsTo(LetterModel& letter) const
{
    letter.id = id;
    letter.name = name;
    letter.colour = colour;
    letter.bandFraction = bandFraction;
    for (int i = 0; i < COLOUR_BAND_COUNT; ++i)
        letter.bandColour[i] = toColor(bandColour[i]);
    letter.bandExtruder = bandExtruder;
    letter.leanOn = leanOn;
    letter.topStepOrFillet = topStepOrFillet;
    letter.topMarkLow = topMarkLow;
    letter.topMarkHigh = topMarkHigh;
    letter.bottomStepOn = bottomStepOn;
    letter.bottomMarkLow = bottomMarkLow;
    letter.bottomMarkHigh = bottomMarkHigh;
    letter.topFillMark = topFillMark;
    letter.bottomFillMark = bottomFillMark;
    letter.leanAngle = leanAngle;
    letter.bottomOuterCut = bottomOuterCut;
    letter.topOuterCut = topOuterCut;
    letter.bottomInnerCut = bottomInnerCut;
    letter.topInnerCut = topInnerCut;
    letter.holePoints = holePoints;
    letter.outlines = outlines;
}

std::unique_ptr<CtrlEntity> ModelUndoRedoData::clone() const
{
    auto copy = std::make_unique<ModelUndoRedoData>();
    copy->copyBase(*this);
    copy->models = models;
    copy->geometryMask = geometryMask;
    copy->toolMode = toolMode;
    return copy;
}

void ModelUndoRedoData::assign(const CtrlEntity& other)
{
    // The type name check comes first and the dynamic cast second; if either fails, the record
    // stays as it is.
    if (&other == this || other.typeName != "ModelUndoRedoData")
        return;
    const auto* source = dynamic_cast<const ModelUndoRedoData*>(&other);
    if (!source)
        return;
    models = source->models;
    geometryMask = source->geometryMask;
    toolMode = source->toolMode;
}

std::unique_ptr<CtrlEntity> SketchUndoRedoData::clone() const
{
    auto copy = std::make_unique<SketchUndoRedoData>();
    copy->copyBase(*this);
    copy->curve = curve;
    copy->spareValue = spareValue;
    copy->spareFlag = spareFlag;
    copy->endPointsSet = endPointsSet;
    copy->toolMode = toolMode;
    copy->spareIndex = spareIndex;
    copy->startPoint = startPoint;
    copy->endPoint = endPoint;
    copy->rotationTarget = rotationTarget;
    return copy;
}

void SketchUndoRedoData::assign(const CtrlEntity& other)
{
    // The name compared is the one the sketch constructor sets, "XSketchUndoRedoData".
    if (&other == this || other.typeName != "XSketchUndoRedoData")
        return;
    const auto* source = dynamic_cast<const SketchUndoRedoData*>(&other);
    if (!source)
        return;
    curve = source->curve;
    spareValue = source->spareValue;
    spareFlag = source->spareFlag;
    endPointsSet = source->endPointsSet;
    toolMode = source->toolMode;
    spareIndex = source->spareIndex;
    rotationTarget = source->rotationTarget;
}

void snapshotModels(ModelUndoRedoData& record, const LetterList& letters, std::vector<bool> mask)
{
    const std::vector<LetterModel>& list = letters.letters;
    // Every snapshot is reset, so a reused record keeps no meshes from an earlier snapshot.
    record.models.assign(list.size(), SubModelUndoRedoData{});
    // The mask is padded with false or cut to the letter count: with 3 letters, {true} becomes
    // {true, false, false}. The stored mask therefore always has the same length as models.
    mask.resize(list.size(), false);
    for (size_t i = 0; i < list.size(); ++i) {
        SubModelUndoRedoData& snapshot = record.models[i];
        snapshot.takeFieldsFrom(list[i]);
        // Letters with a cleared bit keep empty body and plate snapshots.
        if (mask[i]) {
            snapshotMeshGeometry(list[i].body, snapshot.body);
            snapshotMeshGeometry(list[i].plate, snapshot.plate);
        }
    }
    record.geometryMask = std::move(mask);
}

} // namespace editor
