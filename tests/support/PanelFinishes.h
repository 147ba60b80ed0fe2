#pragma once

#include "support/EditorFakes.h"
#include "support/EditorRoleFakes.h"

#include "editor/panel/ParamPanel.h"

namespace testsupport {

// The build parameters of the panel as the editor starts it with no stored preferences, with the top and
// the bottom finish boxes ticked (a null box leaves that end without a finish).
inline LetterParams panelParamsWithFinishes(const char* topBox, const char* bottomBox)
{
    MemoryPreferences preferences;
    RecordingMessages messages;
    NullDesignView host;
    editor::ParamPanel panel(preferences, messages, host);
    panel.buildParamPanel();
    panel.loadBuildParams();
    if (topBox)
        panel.onUpModeCheckBox(topBox, true);
    if (bottomBox)
        panel.onDownModeCheckBox(bottomBox, true);
    return panel.collectBuildParams();
}

} // namespace testsupport
