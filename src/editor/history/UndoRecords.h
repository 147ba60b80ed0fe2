#pragma once

#include "geometry/CSpline.h"
#include "geometry/LayerColorTable.h"
#include "geometry/LetterModel.h"
#include "geometry/OutlinePaths.h"
#include "geometry/OutlineSet.h"

#include "engine/math/Color.h"
#include "engine/math/Mat4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"
#include "engine/math/Vec4.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace editor {

// What must happen to the 3D node of one letter after a letter record was applied.
struct ModelChange {
    enum Op : int32_t { NOTHING = 0, REMOVE = 1, ADD = 2, REPLACE = 8, REBUILD = 16 };

    int32_t id = -1;
    int32_t op = NOTHING;
};

// The geometry of one mesh without its derived data: face corners and vertex positions.
struct MeshSnapshot {
    std::vector<std::array<int32_t, 3>> faces;
    std::vector<engine::Vec3> positions;
};

// Positions and face corners of a mesh into a snapshot.
void snapshotMeshGeometry(const MeshData& mesh, MeshSnapshot& snapshot);
// The inverse: the mesh takes the snapshot's geometry and rebuilds its topology and normals.
void restoreMeshGeometry(MeshData& mesh, const MeshSnapshot& snapshot);

// Base of the undo records. A record owns its attachment; copies never share it.
class CtrlEntity {
public:
    CtrlEntity() = default;
    CtrlEntity(const CtrlEntity&) = delete;
    CtrlEntity& operator=(const CtrlEntity&) = delete;
    virtual ~CtrlEntity() = default;

    virtual std::unique_ptr<CtrlEntity> clone() const = 0;
    virtual void assign(const CtrlEntity& other);

    std::string typeName = "None";
    int32_t id = -1;
    // Owned extra data of a record; clone and assign leave it alone.
    std::unique_ptr<CtrlEntity> attachment;

protected:
    // Type name and id of `source` into this record.
    void copyBase(const CtrlEntity& source);
};

// The outlines of the document and the outline scale.
class ClipPathUndoRedoData final : public CtrlEntity {
public:
    ClipPathUndoRedoData() { typeName = "ClipPathUndoRedoData"; }

    std::unique_ptr<CtrlEntity> clone() const override;
    void assign(const CtrlEntity& other) override;

    OutlineGroups sourceOutlines;
    std::vector<std::string> sourceCharacters;
    ContourSet workingOutlines;
    float outlineScale = 1.0f;
};

// The editor camera.
class ViewDirUndoRedoData final : public CtrlEntity {
public:
    ViewDirUndoRedoData() { typeName = "ViewDirUndoRedoData"; }

    std::unique_ptr<CtrlEntity> clone() const override;
    void assign(const CtrlEntity& other) override;

    // The tool mode when the record was made; not read on restore.
    int32_t mode = -1;
    float cameraDistance = 0.0f;
    engine::Quaternion cameraRotation;
    engine::Vec3 cameraTarget;
    engine::Mat4 viewMatrix;
};

// The stored fields of one letter; the meshes only when the owning record's mask bit is set.
class SubModelUndoRedoData {
public:
    SubModelUndoRedoData() = default;
    SubModelUndoRedoData(const SubModelUndoRedoData&) = default;
    SubModelUndoRedoData& operator=(const SubModelUndoRedoData&) = default;
    virtual ~SubModelUndoRedoData() = default;

    virtual std::unique_ptr<SubModelUndoRedoData> clone() const;
    virtual void assign(const SubModelUndoRedoData& other);

    // Every field but the meshes from the letter, and back.
    void takeFieldsFrom(const LetterModel& letter);
    void giveFieldsTo(LetterModel& letter) const;

    MeshSnapshot body;
    MeshSnapshot plate;
    int32_t id = -1;
    std::string name;
    engine::Color4B colour;
    std::array<float, COLOUR_BAND_COUNT> bandFraction{};
    std::array<engine::Vec4, COLOUR_BAND_COUNT> bandColour{};
    std::array<int32_t, COLOUR_BAND_COUNT> bandExtruder{};
    bool leanOn = false;
    bool topStepOrFillet = false;
    float topMarkLow = 0.0f;
    float topMarkHigh = 0.0f;
    bool bottomStepOn = false;
    float bottomMarkLow = 0.0f;
    float bottomMarkHigh = 0.0f;
    float topFillMark = 0.0f;
    float bottomFillMark = 0.0f;
    float leanAngle = 0.0f;
    ContourSet bottomOuterCut;
    ContourSet topOuterCut;
    ContourSet bottomInnerCut;
    ContourSet topInnerCut;
    std::vector<engine::Vec2> holePoints;
    OutlineSet outlines;
};

// The letters of the document, in order, with the geometry of those whose mask bit is set.
class ModelUndoRedoData final : public CtrlEntity {
public:
    static constexpr int32_t DEFAULT_TOOL_MODE = 102;

    ModelUndoRedoData() { typeName = "ModelUndoRedoData"; }

    std::unique_ptr<CtrlEntity> clone() const override;
    void assign(const CtrlEntity& other) override;

    std::vector<SubModelUndoRedoData> models;
    std::vector<bool> geometryMask;
    // The tool mode when the record was made; not read on restore.
    int32_t toolMode = DEFAULT_TOOL_MODE;
};

// The sketch curve and the tool to return to. No editor command records one; a step may hold it.
class SketchUndoRedoData final : public CtrlEntity {
public:
    SketchUndoRedoData() { typeName = "XSketchUndoRedoData"; }

    std::unique_ptr<CtrlEntity> clone() const override;
    void assign(const CtrlEntity& other) override;

    CSpline curve;
    int32_t spareValue = 0;
    bool spareFlag = false;
    bool endPointsSet = false;
    int32_t toolMode = -1;
    int32_t spareIndex = -1;
    engine::Vec3 startPoint;
    engine::Vec3 endPoint;
    engine::Quaternion rotationTarget;
};

// One letter snapshot per document letter, the mask kept in the record; meshes only where the mask is set.
void snapshotModels(ModelUndoRedoData& record, const LetterList& letters, std::vector<bool> mask);

} // namespace editor
