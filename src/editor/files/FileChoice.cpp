/*
 * Supports the file choosers: titles in the system language, paths under the writable folder,
 * extension handling and message texts that name a file. chooseSaveTarget combines these. It shows
 * the save dialog, adds the extension, makes the path absolute and asks before replacing an
 * existing file.
 */
#include "editor/files/FileChoice.h"

#include "base/LanguageTable.h"
#include "base/StringFunctions.h"
#include "engine/core/FileUtils.h"
#include "engine/platform/DesktopPorts.h"

namespace editor {

std::string dialogTitle(const DialogTitle& title, engine::LanguageType language)
{
    // Chinese and Japanese get their own title; any other language gets `other`.
    switch (language) {
    case engine::LanguageType::CHINESE: return title.chinese;
    case engine::LanguageType::JAPANESE: return title.japanese;
    default: return title.other;
    }
}

std::string importDialogTitle(engine::LanguageType language)
{
    return dialogTitle({"导入文件", "導入ファイル ", "Import File"}, language);
}

std::string exportDialogTitle(engine::LanguageType language)
{
    return dialogTitle({"导出文件", "導出ファイル", "Export File"}, language);
}

std::string absoluteFromWritable(const std::string& path)
{
    engine::FileUtils* files = engine::FileUtils::getInstance();
    // A chosen name out.stl becomes the writable path followed directly by out.stl, with no
    // separator added here.
    return files->isAbsolutePath(path) ? path : files->getWritablePath() + path;
}

std::string withExtension(const std::string& name, const std::string& extension)
{
    // "a.stl" with ".stl" stays as it is, while "a.STL" becomes "a.STL.stl", because the
    // comparison is case-sensitive.
    if (name.size() >= extension.size() && name.compare(name.size() - extension.size(), extension.size(), extension) == 0)
        return name;
    return name + extension;
}

std::string textNamingFile(const std::string& key, const std::string& path)
{
    std::string text = getText(key);
    // Only the first "%s" is replaced; a text without one comes back unchanged.
    const std::size_t marker = text.find("%s");
    if (marker != std::string::npos)
        text.replace(marker, 2, path);
    return text;
}

std::optional<std::string> chooseSaveTarget(engine::FileDialogs& dialogs, engine::UserMessages& messages,
                                            const SaveRequest& request)
{
    const std::optional<std::string> chosen = dialogs.chooseSaveFile(request.title, request.filter, request.suggestedName);
    // A dialog closed without a name, or with an empty one, counts as cancelled.
    if (!chosen || chosen->empty())
        return std::nullopt;
    // With extensionInAnyCase, "x.GMZ" against ".gmz" is kept as typed; otherwise withExtension's
    // case-sensitive test decides.
    const bool hasExtension = request.extensionInAnyCase && toLower(*chosen).ends_with(toLower(request.extension));
    const std::string path = absoluteFromWritable(hasExtension ? *chosen : withExtension(*chosen, request.extension));
    // The question is asked only when the file exists; declining returns nothing, as cancelling
    // does.
    if (engine::FileUtils::getInstance()->isFileExist(path) &&
        !messages.askOkCancel(getText("TIP_TIP"), textNamingFile("FILE_EXISTS", path)))
        return std::nullopt;
    return path;
}

std::optional<std::string> chooseSaveTarget(engine::FileDialogs& dialogs, engine::UserMessages& messages, const std::string& title,
                                            const std::string& filter, const std::string& extension)
{
    // No suggested name, and the extension is matched case-sensitively.
    return chooseSaveTarget(dialogs, messages, SaveRequest{title, filter, extension, "", false});
}

} // namespace editor
