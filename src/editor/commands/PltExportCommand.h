#pragma once

#include "editor/commands/PltExport.h"
#include "engine/platform/DesktopPorts.h"

#include "engine/core/Application.h"

#include <string>
#include <vector>

// Saving the plotter file chosen in the export options dialog.
namespace editor {

inline constexpr const char* PLT_FILE_FILTER = "PLT File(*.plt)";

// Title of the save chooser in the system's language.
std::string pltSaveTitle(engine::LanguageType language);

// Writes the file (a relative path lies in the writable folder). Tells the user "saved" only after the
// file was opened, written and closed without error, else that saving failed. True when written.
bool savePltFile(const OutlineExportOptions& options, const std::vector<LetterModel>& letters,
                 const std::string& path, engine::UserMessages& messages);

// After the options dialog's OK: asks for a file name, asks before replacing the file that would really be
// written, then saves. Nothing when the user cancels either question. True when the file was written.
bool exportPltToChosenFile(const OutlineExportOptions& options, const std::vector<LetterModel>& letters,
                           engine::FileDialogs& dialogs, engine::UserMessages& messages, engine::LanguageType language);

} // namespace editor
