#pragma once

#include "SliceSettings.h"
#include "slicing/SlicerConfig.h"

#include <string>

namespace rarorara {

// Reads "config-fdm.cfg" (LF or CR LF). Every setting must be present once with a value of its kind inside
// its range; an unknown key or section, a missing key, a value that is not a finite number or an unknown
// enum name throws SlicerError.
SlicerConfig readSlicerConfig(const std::string& path);

SliceSettings sliceSettingsFrom(const SlicerConfig& config);

} // namespace rarorara
