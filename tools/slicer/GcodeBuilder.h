#pragma once

#include "CommandLine.h"
#include "GcodeWriter.h"
#include "ModelLayers.h"
#include "SliceSettings.h"

#include <functional>
#include <string>
#include <vector>

namespace rarorara {

// A model with its layers.
struct SlicedModel {
    const ModelArgument* argument = nullptr;
    std::vector<ModelLayer> layers;
};

// Turns the layers of the models into G-code: sequence groups one after the other, within a group layer by
// layer; tools chosen by height, primed on first use; waste printed as support.
class GcodeBuilder {
public:
    GcodeBuilder(const CommandLine& line, const SliceSettings& settings, const std::function<void(float)>& progress);

    std::string build(const std::vector<SlicedModel>& models);

private:
    // One model's layer printed at a given top within a sequence group.
    struct LayerPart {
        const SlicedModel* model = nullptr;
        const ModelLayer* layer = nullptr;
    };

    int repeatsFor(double filamentMm, double pathLengthMm, int limit) const;
    void reportLayerDone();
    void printLayer(int layerIndex, int topUm, int thicknessUm, const std::vector<LayerPart>& parts);
    void printLines(const Paths& lines, float speed);
    void useTool(int tool, const ModelArgument& model, const ModelLayer& layer);
    void printPrimeLines(int tool, float lengthMm);
    void printWasteBesideModel(const ModelLayer& layer);
    void printWasteWall();

    const CommandLine& _line;
    const SliceSettings& _settings;
    const std::function<void(float)>& _progress;
    GcodeWriter _writer;
    bool _primed[2] = {false, false};
    bool _changedThisLayer = false;
    size_t _totalLayers = 0;
    size_t _layersDone = 0;
};

} // namespace rarorara
