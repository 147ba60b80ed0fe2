#include "Slicer.h"

#include "ConfigReader.h"
#include "ContourFile.h"
#include "GcodeBuilder.h"
#include "ModelLayers.h"
#include "SlicerError.h"
#include "StlFile.h"

#include <cstdio>
#include <filesystem>

namespace rarorara {

namespace {

SlicedModel loadModel(const ModelArgument& argument, const SliceSettings& settings)
{
    SlicedModel model{&argument, {}, {}, 0.0};
    // A contour file's rings stop half a path width short of the walls' hollow side.
    const bool contours = argument.format == ModelFormat::Contours;
    if (contours) {
        model.layers = layersFromContours(readContourFile(argument.file), settings.pathWidth * 1000.0,
                                          argument.brimExtruder.has_value());
        model.topMm = model.layers.empty() ? 0.0 : model.layers.back().topUm / 1000.0;
    } else {
        const std::vector<Triangle> triangles = readBinaryStl(argument.file);
        model.topMm = highestPoint(triangles);
        model.layers = layersFromMesh(triangles, settings.firstLayerHeight, settings.layerHeight);
    }
    model.wallUm = findModelWalls(model.layers, contours ? settings.pathWidth * 500.0 : 0.0);
    return model;
}

void writeFileAtomically(const std::string& path, const std::string& text)
{
    const std::string partPath = path + ".part";
    std::FILE* file = std::fopen(partPath.c_str(), "wb");
    if (!file)
        throw SlicerError(slicerreason::kCannotWrite, "cannot create " + partPath);
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    const bool closed = std::fclose(file) == 0;
    std::error_code error;
    if (written && closed)
        std::filesystem::rename(partPath, path, error);
    if (!written || !closed || error) {
        std::filesystem::remove(partPath, error);
        throw SlicerError(slicerreason::kCannotWrite, "cannot write the G-code file " + path);
    }
}

} // namespace

std::string sliceToGcode(const CommandLine& line, const SliceSettings& settings, const ProgressSink& progress)
{
    std::vector<SlicedModel> models;
    for (const ModelArgument& argument : line.models)
        models.push_back(loadModel(argument, settings));
    progress(0.05f);
    return GcodeBuilder(line, settings, progress).build(models);
}

void runSlicer(const std::vector<std::string>& arguments, const ProgressSink& progress)
{
    const CommandLine line = parseCommandLine(arguments);
    const SliceSettings settings = sliceSettingsFrom(readSlicerConfig(line.configPath));
    const std::string gcode = sliceToGcode(line, settings, progress);
    writeFileAtomically(line.gcodePath, gcode);
}

} // namespace rarorara
