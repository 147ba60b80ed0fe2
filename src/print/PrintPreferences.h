#pragma once

// The preference port of the print workspace: the program's store, or a store in memory in tests.
#include "editor/EditorPorts.h"

namespace print {

using PreferenceStore = editor::PreferenceStore;

inline PreferenceStore& userPreferences() { return editor::userPreferences(); }

} // namespace print
