#include "Slicer.h"

#include "ConfigReader.h"
#include "ContourFile.h"
#include "GcodeBuilder.h"
#include "ModelLayers.h"
#include "Regions.h"
#include "SlicerError.h"
#include "StlFile.h"

#include "geometry/builder/LetterParams.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace rarorara {

namespace {

// Walls under kRingWallRatio path widths reach a contour file as their faces alone (plain loops), which tell
// where the wall starts but not how wide it is: the model's STL file, which the program writes beside the
// contour file (the same name ending in ".stl"), shows it. Walls found narrower than kFaceWallRatio path
// widths are such faces: a ring a hair wider than a path (measured on the layers) is a real ring.
constexpr double kFaceWallRatio = 1.15;
// Cuts through the STL file's mesh measured for its walls: enough that a letter's step or fill does not
// decide the shared band, few enough to cost little beside the slicing.
constexpr int kStlCuts = 12;
// The share of a solid letter's strokes (around its counters) whose width its face loops fill side by side:
// most, so that the wider strokes of a light face (its upright sides) keep no bare slit in their middle, but
// not the widest, which are the joins of strokes.
constexpr double kWideStrokeShare = 0.8;
// Of a band's width: the distances within this of it keep it. The builder's walls are offsets of the letter's
// outline and keep their width to a few micrometres on every cut; a font's strokes vary by far more.
constexpr double kKeptWidth = 0.02;
// The share of an STL model's hole distances that keep its band's width when the band is a wall: a hollow
// letter's walls keep it on three quarters or more (a serif letter's solid serifs and joins take the rest), the
// strokes of a light face's solid letter on well under half.
constexpr double kWallShare = 0.5;

// The width of the loops along a solid stroke's faces: half the width most strokes around the counters stay
// within, up to kRingWallRatio path widths (the middle of a wider stroke is filled as the inside of walls is).
double solidStrokeLoopUm(const std::vector<Triangle>& triangles, double pathUm)
{
    return std::min(*meshStrokeWidth(triangles, kStlCuts, kWideStrokeShare) / 2.0, kRingWallRatio * pathUm);
}

// Face walls as the STL file beside the contour file shows them.
struct FaceWalls {
    double widthUm = 0.0;
    bool solidStrokes = false;  // the faces are those of strokes too narrow anywhere for a hollow
};

// The face walls the STL file beside the contour file shows, a wall within one path width and kRingWallRatio
// of it; none when that file is missing, unreadable or shows no walls. A band wider than kRingWallRatio path
// widths is not a wall, which would have reached the contour file as a ring, but the width of solid strokes (a
// thin face's letter): the loops of a stroke's two faces take half of it each, up to kRingWallRatio path
// widths, so that they meet in its middle without lying over each other; a wider stroke's middle is filled as
// the inside of walls is.
std::optional<FaceWalls> shownFaceWalls(const std::string& contourFile, double pathUm)
{
    const std::filesystem::path stl = std::filesystem::path(contourFile).replace_extension(".stl");
    std::error_code error;
    if (std::filesystem::path(contourFile).extension() != ".gp" || !std::filesystem::is_regular_file(stl, error))
        return std::nullopt;
    try {
        const std::vector<Triangle> triangles = readBinaryStl(stl.string());
        const std::optional<double> band = meshBandWidth(triangles, kStlCuts);
        if (!band)
            return std::nullopt;
        if (*band > kRingWallRatio * pathUm)
            return FaceWalls{solidStrokeLoopUm(triangles, pathUm), true};
        return FaceWalls{std::max(*band, pathUm), false};
    } catch (const SlicerError&) {
        return std::nullopt;
    }
}

// Face walls take the STL file's width; without one they are printed a path width wide, and the user is told.
// Solid strokes have no hollow: what the faces' rings enclose is filled, and their loops take the width they
// are given and follow the strokes' width as an STL model's solid strokes' do. Walls are only widened: one the
// layers show a hair wider than the STL file's keeps that width.
void widenFaceWalls(SlicedModel& model, double pathUm, const WarningSink& warn)
{
    const std::optional<FaceWalls> shown = shownFaceWalls(model.argument->file, pathUm);
    if (!shown) {
        char width[32];
        std::snprintf(width, sizeof width, "%.2f mm", pathUm / 1000.0);
        warn(std::string(slicerreason::kFaceWalls) + ": " + model.argument->file +
             ": the walls are only faces and no STL file beside it shows their width: they are printed " + width +
             " wide");
    }
    if (shown && shown->solidStrokes) {
        for (ModelLayer& layer : model.layers) {
            layer.walls.hollow.clear();
            layer.walls.solidStrokes = true;
        }
        model.wallUm = shown->widthUm;
        return;
    }
    const double wallUm = shown ? shown->widthUm : pathUm;
    if (wallUm <= *model.wallUm)
        return;
    for (ModelLayer& layer : model.layers)
        layer.walls.hollow = roundOffset(layer.walls.hollow, *model.wallUm - wallUm);
    model.wallUm = wallUm;
}

// A layer of solid strokes as walls: the holes narrower than a path width are the hollows the builder leaves
// where a stroke's join is a little wider than two walls, which the loops along the faces pass by as they pass
// a hollow; the other holes are counters, open air, whose faces get loops.
LayerWalls solidStrokeWalls(const Paths& region, double pathUm)
{
    LayerWalls walls;
    for (const Paths& part : splitIntoParts(region))
        for (size_t hole = 1; hole < part.size(); ++hole)
            if (stripWidthUm({part[hole]}) < pathUm)
                walls.hollow.push_back(part[hole]);
    walls.outline = walls.hollow.empty() ? region : clipped(region, walls.hollow, ClipperLibX::ctUnion);
    walls.solidStrokes = true;
    return walls;
}

// An STL model whose holes mostly keep no one width from its other outlines has no walls but solid strokes
// (too narrow anywhere for a hollow) around open counters: its layers are printed as strokes, the loops
// along their faces as wide as a contour file's solid strokes' and following the strokes' width.
void findSolidStrokes(SlicedModel& model, const std::vector<Triangle>& triangles, double pathUm)
{
    if (!model.wallUm || meshShareKeepingWidth(triangles, kStlCuts, *model.wallUm, kKeptWidth) >= kWallShare)
        return;
    for (size_t i = 0; i < model.layers.size(); ++i) {
        ModelLayer& layer = model.layers[i];
        const bool repeats = i > 0 && layer.region == model.layers[i - 1].region;
        layer.walls = repeats ? model.layers[i - 1].walls : solidStrokeWalls(layer.region, pathUm);
    }
    model.wallUm = solidStrokeLoopUm(triangles, pathUm);
}

SlicedModel loadModel(const ModelArgument& argument, const SliceSettings& settings, const WarningSink& warn)
{
    SlicedModel model{&argument, {}, {}, 0.0};
    const double pathUm = settings.pathWidth * 1000.0;
    if (argument.format == ModelFormat::Contours) {
        model.layers = layersFromContours(readContourFile(argument.file), pathUm, argument.brimExtruder.has_value());
        model.topMm = model.layers.empty() ? 0.0 : slicerreason::contourModelTopMm(model.layers.back().topUm);
        // A contour file's rings stop half a path width short of the walls' hollow side.
        model.wallUm = findModelWalls(model.layers, pathUm / 2.0);
        if (model.wallUm && *model.wallUm < kFaceWallRatio * pathUm)
            widenFaceWalls(model, pathUm, warn);
    } else {
        const std::vector<Triangle> triangles = readBinaryStl(argument.file);
        model.topMm = highestPoint(triangles);
        model.layers = layersFromMesh(triangles, settings.firstLayerHeight, settings.layerHeight);
        model.wallUm = findModelWalls(model.layers, 0.0);
        findSolidStrokes(model, triangles, pathUm);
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

std::string sliceToGcode(const CommandLine& line, const SliceSettings& settings, const ProgressSink& progress,
                         const WarningSink& warn)
{
    std::vector<SlicedModel> models;
    for (const ModelArgument& argument : line.models)
        models.push_back(loadModel(argument, settings, warn));
    progress(0.05f);
    return GcodeBuilder(line, settings, progress).build(models);
}

void runSlicer(const std::vector<std::string>& arguments, const ProgressSink& progress, const WarningSink& warn)
{
    const CommandLine line = parseCommandLine(arguments);
    const SliceSettings settings = sliceSettingsFrom(readSlicerConfig(line.configPath));
    const std::string gcode = sliceToGcode(line, settings, progress, warn);
    writeFileAtomically(line.gcodePath, gcode);
}

} // namespace rarorara
