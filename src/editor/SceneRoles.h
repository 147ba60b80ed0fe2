#pragma once

#include "editor/DesignView.h"
#include "editor/HistoryHost.h"
#include "editor/LetterView.h"

namespace editor {

// The editor scene in its three roles, for the commands that drive more than one of them.
struct SceneRoles {
    DesignView& design;
    LetterView& letters;
    HistoryHost& history;
};

} // namespace editor
