#pragma once

#include "CommandLine.h"
#include "GcodeWriter.h"
#include "JoinedPaths.h"
#include "ModelLayers.h"
#include "PlateSpace.h"
#include "SliceSettings.h"
#include "Toolpaths.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace rarorara {

// A model with its layers.
struct SlicedModel {
    const ModelArgument* argument = nullptr;
    std::vector<ModelLayer> layers;
    std::optional<double> wallUm;  // the width of its walls, for a model with walls
    double topMm = 0.0;            // the model's top: its mesh's highest point, or its contour file's top
};

// Turns the layers of the models into G-code: sequence groups one after the other, within a group layer by
// layer; tools chosen by height. Only a job that changes tools wastes filament: each tool is primed on
// first use (on the plate beside the models on the first layer, on the waste wall or beside the model
// above it), and each change wastes on the waste wall, which stands from the first layer up to the last
// change, or beside the model. Everything stays inside the build volume, or nothing is written.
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
    using GroupLayers = std::map<int, std::vector<LayerPart>>;  // by layer top, micrometres

    // What the tools do over the whole job, known before anything is written.
    struct ToolPlan {
        int firstTool = 0;
        bool changes = false;
        int lastChangeTopUm = 0;
    };
    // The paths last built for each model and turn of the infill, with the layer and the hollow below it.
    struct BuiltToolpaths {
        const ModelLayer* layer = nullptr;
        const Paths* hollowBelow = nullptr;
        RegionToolpaths paths;
        std::vector<JoinedPath> joined;   // its wall loops and strips, joined where they touch
        std::vector<JoinedPath> infill;   // its infill lines, as open paths a path width wide
        std::vector<JoinedPath> bridges;  // its bridge lines, likewise
    };
    // What a layer's part prints on each island, one after the other: walls and strips, infill, bridges.
    enum class Stage { Walls, Infill, Bridges };
    struct StagePaths {
        const std::vector<JoinedPath>* paths;
        Stage stage;
    };

    static ToolPlan planTools(const std::vector<GroupLayers>& groups);
    void checkModelsFit(const std::vector<SlicedModel>& models) const;
    void placeWasteWall(const std::vector<SlicedModel>& models);

    int repeatsFor(double filamentMm, double pathLengthMm, int limit) const;
    float layerSpeed(int speed) const;
    void reportLayerDone();
    void printLayer(int layerIndex, int topUm, int thicknessUm, const std::vector<LayerPart>& parts);
    const BuiltToolpaths& toolpathsFor(const LayerPart& part, int layerIndex);
    static const Paths& hollowBelow(const LayerPart& part);
    static Paths printedArea(const LayerPart& part);
    void printIslandByIsland(const std::vector<StagePaths>& stages, const std::vector<Paths>& islands, float speed,
                             bool fan);
    void printStage(const JoinedPath& path, Stage stage, float speed, bool fan);
    void printJoined(const JoinedPath& path, float speed);
    void printLines(const Paths& lines, float speed);
    void useTool(int tool, const ModelArgument& model, const ModelLayer& layer);
    void printPrimeLines(int tool, float lengthMm);
    void printWasteBesideModel(const ModelLayer& layer, float filamentMm);
    void printWasteWall(int topUm, double filamentMm);
    void clearWhatStands();

    const CommandLine& _line;
    const SliceSettings& _settings;
    const std::function<void(float)>& _progress;
    GcodeWriter _writer;
    ToolPlan _plan;
    std::map<std::pair<const SlicedModel*, int>, BuiltToolpaths> _built;
    std::optional<PlateSpace> _space;
    std::optional<PlateArea> _wall;
    int _wallTopUm = 0;
    int _earlierGroupsTopUm = 0;  // the highest top of the sequences printed before this one
    bool _primed[2] = {false, false};
    int _layerIndex = 0;
    int _layerTopUm = 0;
    size_t _totalLayers = 0;
    size_t _layersDone = 0;
};

} // namespace rarorara
