#include "Slicer.h"

#include "ConfigReader.h"
#include "ContourFile.h"
#include "GcodeBuilder.h"
#include "ModelLayers.h"
#include "SlicerError.h"
#include "StlFile.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace rarorara {

namespace {

// Walls under 1.3 path widths reach a contour file as their faces alone (plain loops), which tell where the
// wall starts but not how wide it is: it is taken as one path width unless the model's STL file, which the
// program writes beside the contour file (the same name ending in ".stl"), shows a wider wall, up to 1.3
// path widths. An STL file that is missing or unreadable changes nothing.
constexpr double kFaceWallRatio = 1.15;  // of a path width: walls found narrower are faces
constexpr double kRingWallRatio = 1.3;   // of a path width: walls at least this wide reach the file as rings
constexpr int kStlCuts = 12;

double faceWallWidth(const std::string& contourFile, double pathUm)
{
    const std::filesystem::path stl = std::filesystem::path(contourFile).replace_extension(".stl");
    std::error_code error;
    if (std::filesystem::path(contourFile).extension() != ".gp" || !std::filesystem::is_regular_file(stl, error))
        return pathUm;
    try {
        const std::optional<double> band = meshBandWidth(readBinaryStl(stl.string()), kStlCuts);
        return band ? std::clamp(*band, pathUm, kRingWallRatio * pathUm) : pathUm;
    } catch (const SlicerError&) {
        return pathUm;
    }
}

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
    const double pathUm = settings.pathWidth * 1000.0;
    model.wallUm = findModelWalls(model.layers, contours ? pathUm / 2.0 : 0.0);
    if (contours && model.wallUm && *model.wallUm < kFaceWallRatio * pathUm) {
        const double wallUm = faceWallWidth(argument.file, pathUm);
        if (wallUm > *model.wallUm) {
            for (ModelLayer& layer : model.layers)
                layer.walls.hollow = roundOffset(layer.walls.hollow, *model.wallUm - wallUm);
            model.wallUm = wallUm;
        }
    }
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
