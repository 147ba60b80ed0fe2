#pragma once

#include <string>

// The name tables of the enum settings of the slicer configuration. A value is the position of its name.
enum class SlicerEnum { None, StopPos, ShellStartMode, InfillShape, HoleInfillShape, FanState, FanExtraState, TravelLift };

// Builds every table (once; later calls do nothing).
void initSlicerEnumNames();
// The name of `value`; std::out_of_range when the table has no such value (or `table` is None).
const std::string& slicerEnumName(SlicerEnum table, int value);
// The value of `name`; std::out_of_range when the table has no such name.
int slicerEnumValue(SlicerEnum table, const std::string& name);
