/*
 * Builds a model's layers from parsed layers and computes its statistics. When the parse produced
 * one layer with a single path, splitByZ cuts that move list into layers by height, taking each
 * layer's thickness from the rise since the previous one. Otherwise each nonempty parsed layer
 * becomes one GcodeLayer. Both ways end by dropping leading and trailing layers with nothing drawn
 * and setting the layer count. Bounds are merged from the layers only when merging was enabled
 * before build.
 */
#include "slicing/GcodeModel.h"

#include <cmath>

namespace {

constexpr float kSameHeight = 0.0001f;
constexpr float kFallbackThickness = 0.2f;
constexpr float kMaximumLayerStep = 1.0f;

// First move of the height split: the last of the leading moves without filament stays in.
size_t splitStart(const std::vector<GcodeMove>& moves)
{
    // The move before the first one with nonzero E opens the first run, so the move leading into
    // the first extrusion is kept. With no extrusion at all, only the last move remains.
    for (size_t i = 0; i < moves.size(); ++i)
        if (moves[i].e != 0.0)
            return i == 0 ? 0 : i - 1;
    return moves.size() - 1;
}

GcodePath pathOf(const std::vector<GcodeMove>& moves, size_t begin, size_t end, float thickness)
{
    return GcodePath{thickness, std::vector<GcodeMove>(moves.begin() + begin, moves.begin() + end)};
}

// A second layer whose thickness differs from the third's belongs to the first layer.
void mergeSecondLayer(std::vector<ParsedLayer>& made)
{
    // Acts only with more than three layers, comparing the last paths of layers 1 and 2. When they
    // differ, only layer 1's last path moves to layer 0, its thickness raised by layer 0's first
    // path thickness.
    if (made.size() <= 3 || made[1].back().thickness == made[2].back().thickness)
        return;
    GcodePath moved = std::move(made[1].back());
    moved.thickness += made[0].front().thickness;
    made[0].push_back(std::move(moved));
    made.erase(made.begin() + 1);
}

} // namespace

GcodeModel::GcodeModel(std::string fileName, const engine::Vec3&) : _fileName(std::move(fileName)) {}

int GcodeModel::build(const ParsedLayers& layers)
{
    try {
        buildLayers(layers);
        if (_mergeBounds)
            updateAABB();
        _stats = std::make_unique<GcodeStats>();
        _stats->compute(layers);
    } catch (...) {
        clearLayers();
        _stats.reset();
        throw;
    }
    return 0;
}

void GcodeModel::clearLayers()
{
    _layers.clear();
    _layerCount = 0;
}

void GcodeModel::updateAABB()
{
    for (const auto& layer : _layers)
        if (!layer->getAABB().isEmpty())
            _bounds.merge(layer->getAABB());
}

void GcodeModel::buildLayers(const ParsedLayers& layers)
{
    if (layers.empty())
        return;
    // A single parsed layer with a single path holds the whole move list, which is cut into layers
    // by height instead.
    if (layers.size() == 1 && layers.front().size() == 1) {
        splitByZ(layers.front().front().moves);
        return;
    }
    _layers.reserve(layers.size());
    for (const ParsedLayer& layer : layers)
        if (!layer.empty())
            addLayer(layer);
    trimEmptyLayers();
}

void GcodeModel::addLayer(const ParsedLayer& layer)
{
    auto built = std::make_unique<GcodeLayer>();
    built->build(layer);
    _layers.push_back(std::move(built));
}

void GcodeModel::splitByZ(const std::vector<GcodeMove>& moves)
{
    if (moves.empty())
        return;
    std::vector<ParsedLayer> made;
    size_t runStart = splitStart(moves);
    float lastHeight = 0.0f;
    bool descending = false;
    // Moves within 0.0001 mm of the run's height extend the run; the first move at another height
    // closes it as [runStart, i).
    for (size_t i = runStart + 1; i < moves.size(); ++i) {
        const float runZ = moves[runStart].position.z;
        if (std::fabs(moves[i].position.z - runZ) <= kSameHeight)
            continue;
        bool madeSomething = true;
        if (descending && !made.empty()) {
            // The nozzle came back down: the run belongs to the layer made last.
            const float thickness = runZ - lastHeight + made.back().back().thickness;
            // Thickness is the run's rise over lastHeight plus the last path thickness of the
            // layer made last.
            made.back().push_back(pathOf(moves, runStart, i, thickness));
            descending = false;
        } else {
            const float dz = runZ - lastHeight;
            // A run below the last height starts a new 0.2 mm layer. A rise of up to 1 mm starts a
            // layer as thick as the rise: a last height of 0.2 and a run at 0.5 give 0.3. A rise
            // of 0 or over 1 mm is dropped, and lastHeight keeps its value.
            if (dz < 0.0f)
                made.push_back({pathOf(moves, runStart, i, kFallbackThickness)});
            else if (dz > 0.0f && dz <= kMaximumLayerStep)
                made.push_back({pathOf(moves, runStart, i, dz)});
            else
                madeSomething = false;
        }
        if (madeSomething)
            lastHeight = runZ;
        // Judged from the move that opens the next run.
        descending = lastHeight > moves[i].position.z;
        runStart = i;
    }
    mergeSecondLayer(made);
    _layers.reserve(made.size() + 1);
    for (const ParsedLayer& layer : made)
        addLayer(layer);
    // The loop never closes the final run; it becomes the last layer when it holds at least one
    // pair of moves.
    if (moves.size() - runStart >= 2) {
        auto last = std::make_unique<GcodeLayer>();
        last->buildFromMoves(lastHeight, moves.data() + runStart, moves.data() + moves.size());
        _layers.push_back(std::move(last));
    }
    trimEmptyLayers();
}

void GcodeModel::trimEmptyLayers()
{
    size_t front = 0;
    // Only layers with nothing drawn at the two ends are removed; empty layers in between stay.
    while (front < _layers.size() && _layers[front]->empty())
        ++front;
    _layers.erase(_layers.begin(), _layers.begin() + static_cast<std::ptrdiff_t>(front));
    while (!_layers.empty() && _layers.back()->empty())
        _layers.pop_back();
    _layerCount = static_cast<int>(_layers.size());
}
