#pragma once

#include "print/job/ContourLayers.h"
#include "print/job/SlicerConfigMapping.h"
#include "print/params/MaterialChoice.h"
#include "print/params/PrintParamForm.h"
#include "print/params/PrintParams.h"
#include "print/params/PrintTask.h"
#include "print/params/RandomSource.h"

#include "geometry/LetterModel.h"
#include "slicing/SlicerConfig.h"
#include "slicing/SlicerConfigFile.h"
#include "slicing/SlicingFiles.h"

#include <algorithm>
#include <memory>
#include <set>
#include <string>

namespace printtest {

// Always the same number.
class FixedRandom final : public print::RandomSource {
public:
    explicit FixedRandom(int value) : _value(value) {}
    int uniformInt(int low, int high) override { return _value < low ? low : _value > high ? high : _value; }

private:
    int _value;
};

// The record the dialog returns for its defaults.
inline print::PrintParams defaultParams()
{
    print::PrintParamForm form;
    form.jobName = "Sign07";
    return *print::toPrintParams(form, "LUMARIX1", print::MaterialChoice({"PLA", "RQF"}),
                                 print::kStartTemperaturePreset);
}

// The slicer configuration of the job written to `path` as the slicing worker writes it, without the waste
// wall's placement and the prime lines' check: false when fillSlicerConfig refuses the parameters (nothing
// written); throws std::runtime_error when the file cannot be written.
inline bool writeSlicerConfig(const print::PrintTask& task, const print::PrintParams& params,
                              const print::PrinterContext& printer, const engine::AABB& taskBox, float penWidth,
                              SlicerConfig& config, const std::string& path)
{
    if (!print::fillSlicerConfig(task, params, printer, taskBox, penWidth, config))
        return false;
    SlicerConfig::write(std::make_shared<slicerConfig::DiskFile>(path), config);
    return true;
}

// Every key the print parameters are stored under, spelled exactly (four with a double underscore, one
// with a trailing blank).
inline std::set<std::string> printParamKeys()
{
    std::set<std::string> keys{"PRINT_PARA_PTYPE",     "PRINT_PARA_MATERIAL", "PRINT_PARA__QUAL",
                               "PRINT_PARA__PTEMP",    "PRINT_PARA__ETEMP",   "PRINT_PARA__FSHAPE",
                               "PRINT_PARA_SLICERMOD", "PRINT_PARA_WASTEMOD", "PRINT_PARA_BRIM",
                               "PRINT_PARA_FAN",       "PRINT_PARA_DENSITY"};
    for (const print::TabFieldRow& field : print::kTabFields)
        keys.insert(field.key);
    return keys;
}

// A letter whose body spans the box from (0, 0, bottom) to (size, size, top); no outline records.
inline LetterModel boxLetter(const std::string& name, float size, float top, float bottom = 0.0f)
{
    LetterModel letter;
    letter.name = name;
    letter.body.vertices.resize(2);
    letter.body.vertices[0].position = engine::Vec3(0.0f, 0.0f, bottom);
    letter.body.vertices[1].position = engine::Vec3(size, size, top);
    return letter;
}

// A task named Task01 with suffix 37 over the first `count` plate letters, `height` mm high.
inline print::PrintTask task(unsigned count, float height)
{
    print::PrintTask task;
    task.name = "Task01";
    task.suffix = "37";
    task.jobFileName = "Sign07.g";
    task.hasModels = true;
    for (unsigned i = 0; i < count; ++i)
        task.modelIndices.push_back(i);
    task.bandHeights.fill(height);
    return task;
}

// A square in micrometres, counter-clockwise (clockwise for a hole).
inline Path square(double x, double y, double size, bool hole = false)
{
    auto u = [](double mm) { return static_cast<ClipperLibX::cInt>(mm * 1000.0); };
    Path path{{u(x), u(y)}, {u(x + size), u(y)}, {u(x + size), u(y + size)}, {u(x), u(y + size)}};
    if (hole)
        std::reverse(path.begin(), path.end());
    return path;
}

inline OutlineShape record(float z, int kind, Paths paths, std::vector<int32_t> components = {})
{
    OutlineShape shape;
    shape.z = z;
    shape.kind = kind;
    shape.pathCount = static_cast<int32_t>(paths.size());
    shape.paths = std::move(paths);
    shape.components = components.empty() ? std::vector<int32_t>(shape.paths.size(), 0) : std::move(components);
    return shape;
}

// A 20 mm high square ring letter: its wall record at the bed and at the top.
inline LetterModel ringLetter()
{
    LetterModel letter = boxLetter("O", 10.0f, 20.0f);
    const Paths ring{square(0, 0, 10), square(2, 2, 6, true)};
    letter.outlines.shapes = {record(20.0f, 1, ring), record(0.0f, 1, ring)}; // sorted by the writer's copy
    return letter;
}

// Two layers of the kinds a contour file holds: a ring loop with an empty path beside it, then a plain loop.
inline std::vector<print::ContourLayer> twoContourLayers()
{
    print::ContourLayer first;
    first.z = 0.27f;
    first.shapes.push_back(record(0.27f, 1, {{{1234, -5678}, {20000, 0}, {0, 10500}}, {}}));
    print::ContourLayer second;
    second.z = 0.45f;
    second.shapes.push_back(record(0.45f, 0, {square(0, 0, 100)}));
    return {first, second};
}

} // namespace printtest
