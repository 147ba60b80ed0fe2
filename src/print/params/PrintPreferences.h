#pragma once

// The preference port of the print workspace: the program's store, or a store in memory in tests.
#include "engine/platform/DesktopPorts.h"

namespace print {

using PreferenceStore = engine::PreferenceStore;

inline PreferenceStore& userPreferences() { return engine::userPreferences(); }

} // namespace print
