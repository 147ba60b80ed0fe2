#pragma once

#include <utility>
#include <vector>

struct SlicerConfig;

// The layers of a print task: thicknesses in micrometres, bottom first; a layer's top is the running sum.
namespace print {

// What a slicing job hands the contour writer: (height, layer thickness) points in millimetres that ask
// for a variable layer plan. Left empty, the layers are even.
struct SliceJob {
    std::vector<std::pair<float, float>> layerPoints;
};

// Planners take the configuration's layer height and first layer height as given (before the writer's
// clamping). They return false, with no layers, for heights that cannot make a plan: a layer height below
// 1 µm, values that are not finite or too large, or more layers than a print can have. True with no
// layers when the task is too low for one.

// Even layers over `heightUm`; the first is thicker by what the first layer height exceeds a layer's.
bool planUniformLayers(const SlicerConfig& config, int heightUm, std::vector<int>& thicknesses);
// Layers whose thickness follows the (height, thickness) points, looked up at each layer's middle and
// rounded to 0.01 mm (at least 0.05 mm). The points' heights must rise.
bool planVariableLayers(const SlicerConfig& config, const std::vector<std::pair<float, float>>& points,
                        float heightMm, std::vector<int>& thicknesses);
// The layer tops (µm) of a task of the given height: even, or variable when the job has points; the last
// ends at the task's top (its height in whole micrometres), never above it.
bool planLayerTops(float taskHeightMm, const SlicerConfig& config, const SliceJob& job, std::vector<int>& topsUm);

} // namespace print
