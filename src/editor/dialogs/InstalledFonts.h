#pragma once

#include "editor/dialogs/TextDialogRules.h"

#include <vector>

namespace editor {

// The fonts installed on the system (fontconfig), each with its full file path and named by its family in
// the language of a stored "LANGUAGE" value (1 Chinese, 2 Japanese, otherwise English) when the font has
// a name in it, else by its first family. Sorted by name, then file.
std::vector<FontEntry> installedFonts(int language);

} // namespace editor
