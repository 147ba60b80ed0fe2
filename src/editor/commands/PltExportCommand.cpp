/*
 * Connects the plotter export to the desktop: exportPltToChosenFile gets a target path from
 * chooseSaveTarget with a title in the given language, and savePltFile writes exportPlt's text
 * there and reports the outcome.
 */
#include "editor/commands/PltExportCommand.h"

#include "editor/files/FileChoice.h"

#include "base/LanguageTable.h"
#include "engine/core/FileUtils.h"

namespace editor {

std::string pltSaveTitle(engine::LanguageType language)
{
    switch (language) {
    case engine::LanguageType::CHINESE:
        return "导出文件";
    case engine::LanguageType::JAPANESE:
        return "導出ファイル";
    default:
        return "Export File";
    }
}

bool savePltFile(const OutlineExportOptions& options, const std::vector<LetterModel>& letters,
                 const std::string& path, engine::UserMessages& messages)
{
    // The whole text is built before the write, and the path goes through absoluteFromWritable
    // first.
    const bool written =
        engine::FileUtils::getInstance()->writeStringToFile(exportPlt(options, letters), absoluteFromWritable(path));
    messages.showMessage(getText("TIP_TIP"), getText(written ? "TIP_SAVESUC" : "TIP_SAVEFAIL"));
    return written;
}

bool exportPltToChosenFile(const OutlineExportOptions& options, const std::vector<LetterModel>& letters,
                           engine::FileDialogs& dialogs, engine::UserMessages& messages, engine::LanguageType language)
{
    const std::optional<std::string> path =
        chooseSaveTarget(dialogs, messages, pltSaveTitle(language), PLT_FILE_FILTER, ".plt");
    // The && stops at an empty optional, so a cancelled chooser writes nothing and shows no
    // message.
    return path && savePltFile(options, letters, *path, messages);
}

} // namespace editor
