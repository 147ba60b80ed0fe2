#pragma once

#include "engine/math/AABB.h"
#include "slicing/GcodeLayer.h"
#include "slicing/GcodeStats.h"

#include <memory>
#include <string>
#include <vector>

// The layer-by-layer preview of one G-code file and its estimates.
class GcodeModel {
public:
    // The build volume is not needed by the preview.
    GcodeModel(std::string fileName, const engine::Vec3& buildVolume);

    // Builds the layers and the statistics; 0. When building throws, both are dropped and the exception passes.
    int build(const ParsedLayers& layers);
    void clearLayers();
    void updateAABB();

    void setMergeBounds(bool merge) { _mergeBounds = merge; }
    const std::string& fileName() const { return _fileName; }
    int layerCount() const { return _layerCount; }
    const GcodeStats* stats() const { return _stats.get(); }
    const engine::AABB& bounds() const { return _bounds; }
    const std::vector<std::unique_ptr<GcodeLayer>>& layers() const { return _layers; }

private:
    void buildLayers(const ParsedLayers& layers);
    void splitByZ(const std::vector<GcodeMove>& moves);
    void addLayer(const ParsedLayer& layer);
    void trimEmptyLayers();

    std::string _fileName;
    int _layerCount = 0;
    std::unique_ptr<GcodeStats> _stats;
    bool _mergeBounds = false;
    engine::AABB _bounds;
    std::vector<std::unique_ptr<GcodeLayer>> _layers;
};
