/*
 * Writes each letter's layer contours as text files. writeContourFiles plans the layer tops once
 * and builds each letter's layers through the ContourLayers functions. It turns upside-down
 * letters over and adds brim tabs to the first layer. writeContourFile then writes the header, and
 * writeContourLayers writes one line per layer and per loop.
 */
#include "print/job/ContourFile.h"

#include "print/job/JobFiles.h"
#include "print/job/LayerPlan.h"
#include "print/params/PrintParams.h"
#include "print/params/PrintTask.h"

#include "geometry/LetterModel.h"

#include <filesystem>
#include <fstream>
#include <locale>

namespace print {

namespace {

constexpr const char* kLineEnd = "\r\n";

// Integer path coordinates are divided by 1000, so 12500 gives 12.5.
float millimetres(ClipperLibX::cInt units) { return static_cast<float>(units) / 1000.0f; }

void writeLoop(std::ostream& out, int flag, const Path& path)
{
    out << "loopFlag:" << flag << ",loopPnts:";
    for (const IntPoint& point : path)
        out << millimetres(point.X) << "," << millimetres(point.Y) << ";";
    // The first point is written again to close the loop, which needs a non-empty path; the caller
    // skips empty ones.
    out << millimetres(path.front().X) << "," << millimetres(path.front().Y) << ";" << kLineEnd;
}

void removeFile(const std::string& path)
{
    std::error_code error;
    std::filesystem::remove(path, error);
}

} // namespace

void writeContourLayers(std::ostream& out, const std::vector<ContourLayer>& layers)
{
    // Writing stops at the first failed write, and the caller learns of it through the stream's
    // state.
    for (std::size_t i = 0; i < layers.size() && out; ++i) {
        const ContourLayer& layer = layers[i];
        out << "layer:" << i << ",z:" << layer.z << ",loopNum:" << layer.loopNum()
            << ",useLastLayer:" << (layer.useLastLayer ? 1 : 0) << kLineEnd;
        // A layer that repeats the one below carries only its header line.
        if (layer.useLastLayer)
            continue;
        for (const OutlineShape& shape : layer.shapes)
            for (const Path& path : shape.paths)
                if (!path.empty())
                    writeLoop(out, shape.kind, path);
    }
}

bool writeContourFile(const std::string& path, const std::vector<ContourLayer>& layers)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    // The classic locale keeps a dot as the decimal separator and no digit grouping, whatever the
    // user's locale.
    out.imbue(std::locale::classic());
    out << "version:1.0" << kLineEnd << "layerNum:" << layers.size() << kLineEnd;
    writeContourLayers(out, layers);
    // Closing flushes the stream, so an error that only appears at close still removes the file.
    out.close();
    if (!out) {
        removeFile(path);
        return false;
    }
    return true;
}

bool writeContourFiles(const PrintTask& task, const std::vector<LetterModel>& plateModels, const PrintParams& params,
                       const SlicerConfig& config, const SliceJob& job, const JobFiles& files,
                       const std::atomic<bool>* cancelled)
{
    const auto stopped = [cancelled] { return cancelled && cancelled->load(); };
    std::vector<int> tops;
    // Tops are in µm. When planning fails, no contour file has been touched yet.
    if (!planLayerTops(task.totalHeight(), config, job, tops))
        return false;
    for (std::size_t i = 0; i < task.modelIndices.size(); ++i) {
        // A bad model index fails the task, while files already written for earlier letters stay.
        if (task.modelIndices[i] >= plateModels.size())
            return false;
        const LetterModel& letter = plateModels[task.modelIndices[i]];
        const std::string path = files.modelContours(i);
        std::vector<ContourLayer> layers = buildContourLayers(letter, tops, cancelled);
        // This is checked after building, because buildContourLayers returns the layers made so
        // far when cancelled.
        if (stopped())
            return false;
        // Removing the file ensures no earlier file of the same name is left behind for this
        // letter.
        if (layers.empty()) {
            removeFile(path);
            continue;
        }
        if (!letter.upright)
            turnLayersOver(layers, static_cast<float>(tops.front()) / 1000.0f, letter.body.getAABB()._max.z);
        // After turning over, front() is again the lowest layer, so the brim tabs go to the bed
        // layer.
        addBrimTabs(layers.front(), params);
        if (!writeContourFile(path, layers))
            return false;
    }
    return true;
}

} // namespace print
