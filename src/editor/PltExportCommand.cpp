/*
 * Saves the letters' outline export as a .plt file, either to a given path or to one the user
 * picks in a save dialog. A relative path is resolved against the engine's writable path, both for
 * the existence check and for the write. The user is asked before an existing file is replaced,
 * and every write attempt ends in a success or failure message.
 */
#include "PltExportCommand.h"

#include "app/LanguageTable.h"
#include "engine/core/FileUtils.h"

#include <filesystem>

namespace editor {
namespace {

constexpr std::string_view kPltExtension = ".plt";

// An absolute path is kept as it is; "out.plt" becomes the writable path directly followed by
// "out.plt", with no separator added here.
std::string resolvedPath(const std::string& path)
{
    engine::FileUtils* files = engine::FileUtils::getInstance();
    return files->isAbsolutePath(path) ? path : files->getWritablePath() + path;
}

bool fileExists(const std::string& path)
{
    // With the error_code overload, a path that cannot be checked counts as not existing, and no
    // exception is thrown.
    std::error_code error;
    return std::filesystem::exists(std::filesystem::path(path), error);
}

} // namespace

std::string pltFileName(const std::string& chosen)
{
    // The extension is added only when it is missing, and the check is case-sensitive: "a" becomes
    // "a.plt", "a.plt" stays as it is, and "a.PLT" becomes "a.PLT.plt".
    return chosen.ends_with(kPltExtension) ? chosen : chosen + std::string(kPltExtension);
}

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
                 const std::string& path, UserMessages& messages)
{
    const bool written = engine::FileUtils::getInstance()->writeStringToFile(exportPlt(options, letters),
                                                                             resolvedPath(path));
    messages.showMessage(getText("TIP_TIP"), getText(written ? "TIP_SAVESUC" : "TIP_SAVEFAIL"));
    return written;
}

bool exportPltToChosenFile(const OutlineExportOptions& options, const std::vector<LetterModel>& letters,
                           FileDialogs& dialogs, UserMessages& messages, engine::LanguageType language)
{
    const std::optional<std::string> chosen = dialogs.chooseSaveFile(pltSaveTitle(language), PLT_FILE_FILTER);
    // A cancelled dialog or an empty name ends the export without any message.
    if (!chosen || chosen->empty())
        return false;
    const std::string path = pltFileName(*chosen);
    // Declining the overwrite question returns false before anything is written.
    if (fileExists(resolvedPath(path)) && !messages.askOkCancel(getText("TIP_TIP"), getText("FILE_EXISTS") + "\n" + path))
        return false;
    return savePltFile(options, letters, path, messages);
}

} // namespace editor
