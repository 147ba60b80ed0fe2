/*
 * Cuts a letter's outline records into the layers of its contour file. It takes a z-sorted copy of
 * the records and fills the first layer from the lowest record made into its print region. It
 * fills each later layer from the records cut at that top. The layers can then be mirrored in z
 * for an upside-down letter, and the first layer can receive brim tab records.
 */
#include "print/job/ContourLayers.h"

#include "print/params/PrintParams.h"

#include "geometry/LetterModel.h"
#include "slicing/BrimTabBuilder.h"

#include <algorithm>

namespace print {

namespace {

float topInMillimetres(int topUm) { return static_cast<float>(topUm) / 1000.0f; }

// A record holds the support plate when any of its components equals PLATE_COMPONENT.
bool holdsPlatePath(const OutlineShape& record)
{
    return std::find(record.components.begin(), record.components.end(), PLATE_COMPONENT) != record.components.end();
}

// Appends the source's paths whose component passes `keep`, each with its component.
template <typename Keep>
void appendPaths(const OutlineShape& source, OutlineShape& target, Keep keep)
{
    // The loop stops at the shorter of paths and components, so a path without a component is
    // never copied.
    for (std::size_t i = 0; i < source.paths.size() && i < source.components.size(); ++i)
        if (keep(source.components[i])) {
            target.paths.push_back(source.paths[i]);
            target.components.push_back(source.components[i]);
        }
}

// The lowest record at the first top, made into its print region. An upside-down letter leaves out paths
// that belong to no body part; an upright one keeps its support plate when making the region dropped it.
OutlineShape firstLayerRecord(const OutlineSet& set, const LetterModel& letter, float z)
{
    const OutlineShape& lowest = set.shapes.front();
    OutlineShape record = lowest;
    record.z = z;
    // For an upside-down letter, only paths whose component is 0 or more are kept.
    if (!letter.upright) {
        record.paths.clear();
        record.components.clear();
        appendPaths(lowest, record, [](int32_t component) { return component >= 0; });
    }
    const bool hadPlate = holdsPlatePath(record);
    const std::size_t pathsBefore = record.paths.size();
    // buildRegion writes into record, so it reads from a separate copy.
    const OutlineShape source = record;
    source.buildRegion(set.base, record);
    // A changed path count after building the region is taken as the plate having been dropped,
    // and the lowest record's plate paths are appended again.
    if (letter.upright && hadPlate && record.paths.size() != pathsBefore)
        appendPaths(lowest, record, [](int32_t component) { return component == PLATE_COMPONENT; });
    // pathCount is reset to match the paths left after these edits.
    record.pathCount = static_cast<int32_t>(record.paths.size());
    return record;
}

} // namespace

int ContourLayer::loopNum() const
{
    // Empty paths are not counted, matching writeContourLayers, which writes no loop for them.
    int loops = 0;
    for (const OutlineShape& shape : shapes)
        loops += static_cast<int>(std::count_if(shape.paths.begin(), shape.paths.end(),
                                                [](const Path& path) { return !path.empty(); }));
    return loops;
}

std::vector<ContourLayer> buildContourLayers(const LetterModel& letter, const std::vector<int>& topsUm,
                                             const std::atomic<bool>* cancelled)
{
    OutlineSet set = letter.outlines;
    // A stable sort keeps the input order of records that share a z.
    std::stable_sort(set.shapes.begin(), set.shapes.end(),
                     [](const OutlineShape& a, const OutlineShape& b) { return a.z < b.z; });
    // When the lowest record starts above z 0, the letter does not reach the bed and gets no
    // layers.
    if (set.shapes.empty() || topsUm.empty() || set.shapes.front().z > 0.0f)
        return {};

    std::vector<ContourLayer> layers(1);
    layers.front().z = topInMillimetres(topsUm.front());
    layers.front().shapes.push_back(firstLayerRecord(set, letter, layers.front().z));
    // The first top is always filled from the lowest record, so cutting starts at the second top.
    for (std::size_t i = 1; i < topsUm.size(); ++i) {
        if (cancelled && cancelled->load(std::memory_order_relaxed))
            break;
        ContourLayer layer;
        layer.z = topInMillimetres(topsUm[i]);
        buildPrintRegions(set, layer.z, layer.shapes);
        if (layer.shapes.empty())
            continue;
        for (OutlineShape& shape : layer.shapes)
            shape.spareFlag = false;
        layers.push_back(std::move(layer));
    }
    return layers;
}

void turnLayersOver(std::vector<ContourLayer>& layers, float firstTopMm, float bodyTopMm)
{
    // With a first top of 0.2 and a body top of 10, a layer at 0.2 moves to 10 and one at 10 moves
    // to 0.2.
    for (ContourLayer& layer : layers)
        layer.z = firstTopMm + bodyTopMm - layer.z;
    // Reversing restores rising order, so the old top layer becomes the first.
    std::reverse(layers.begin(), layers.end());
}

void addBrimTabs(ContourLayer& first, const PrintParams& params)
{
    if (params.slicerMode != 0 || !params.brim)
        return;
    // The count is taken before appending, so the new tab records are not given tabs themselves.
    const std::size_t sourceCount = first.shapes.size();
    for (std::size_t i = 0; i < sourceCount; ++i) {
        OutlineShape tabs = first.shapes[i];
        // Kind 0 writes the tabs as plain line loops.
        tabs.kind = 0;
        tabs.paths.clear();
        BrimTabBuilder(first.shapes[i].paths).build(tabs.paths);
        tabs.pathCount = static_cast<int32_t>(tabs.paths.size());
        first.shapes.push_back(std::move(tabs));
    }
}

} // namespace print
