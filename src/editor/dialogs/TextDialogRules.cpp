#include "editor/dialogs/TextDialogRules.h"

#include "engine/core/FileUtils.h"

#include <algorithm>
#include <array>

namespace editor {
namespace {

constexpr std::array<const char*, 4> kProgramFontFiles = {
    "fonts/Yuanti.ttf",
    "fonts/DejaVuSans.ttf",
    "fonts/DejaVuSerif.ttf",
    "fonts/stliti.ttf",
};

constexpr std::array<const char*, 8> kExcludedNames = {
    "Calibri", "Dotum", "Gulim", "Batang", "Gungsuh", "Winding", "Webdings", "Bookshelf",
};

constexpr std::array<const char*, 10> kExcludedFiles = {
    "msgothic", "sim", "gulim", "mingliu", "msmincho", "outlook", "refspcl", "windng", "webdings", ".otf",
};

template <std::size_t N>
bool containsAny(const std::string& text, const std::array<const char*, N>& pieces)
{
    return std::any_of(pieces.begin(), pieces.end(),
                       [&text](const char* piece) { return text.find(piece) != std::string::npos; });
}

// "fonts/Yuanti.ttf" is listed as "Yuanti".
std::string baseName(const std::string& file)
{
    const std::size_t slash = file.find_last_of('/');
    std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
    const std::size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

} // namespace

std::vector<FontEntry> programFonts()
{
    std::vector<FontEntry> fonts;
    engine::FileUtils* files = engine::FileUtils::getInstance();
    for (const char* file : kProgramFontFiles)
        if (files->isFileExist(file))
            fonts.push_back({baseName(file), file});
    return fonts;
}

bool isOfferedInstalledFont(const FontEntry& font)
{
    return !containsAny(font.name, kExcludedNames) && !containsAny(font.file, kExcludedFiles);
}

void appendInstalledFonts(std::vector<FontEntry>& fonts, const std::vector<FontEntry>& installed)
{
    for (const FontEntry& font : installed) {
        const bool listed = std::any_of(fonts.begin(), fonts.end(),
                                        [&font](const FontEntry& entry) { return entry.file == font.file; });
        if (!listed && isOfferedInstalledFont(font))
            fonts.push_back(font);
    }
}

int spacingForPercent(int percent, int size)
{
    return static_cast<int>(static_cast<double>(percent) * static_cast<double>(size) / 200.0);
}

bool isConfirmableText(const std::string& text) { return text.find_first_not_of(' ') != std::string::npos; }

} // namespace editor
