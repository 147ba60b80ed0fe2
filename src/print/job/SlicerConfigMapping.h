#pragma once

#include <string>

struct SlicerConfig;

namespace engine {
class AABB;
}

namespace print {

struct PrintParams;
struct PrintTask;
struct PrinterContext;

// Sets the slicer settings that the print parameters, the printer, the task and the pen width (mm) decide;
// every other setting keeps its value. False, with `config` untouched, when the print speed is below 1
// (or not a number): the slicer's deceleration rate would not be finite.
bool fillSlicerConfig(const PrintTask& task, const PrintParams& params, const PrinterContext& printer,
                      const engine::AABB& taskBox, float penWidth, SlicerConfig& config);

} // namespace print
