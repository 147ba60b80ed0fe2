/*
 * Decides which fonts the text dialog offers and builds its texts. offeredFonts joins, in order,
 * the face for the language, the program's bundled fonts that exist, and the installed faces. The
 * installed faces pass substring exclusion lists and are deduplicated by file and face or by name.
 * spacingForPercent converts the stepper percentage, borrowedCharactersNote builds lines from
 * language-table templates, and isConfirmableText gates OK.
 */
#include "editor/dialogs/TextDialogRules.h"

#include "base/LanguageTable.h"
#include "base/TextConversion.h"
#include "engine/core/FileUtils.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace editor {
namespace {

// The order here is the order offered; programFonts skips files that do not exist.
constexpr std::array<const char*, 4> kProgramFontFiles = {
    "fonts/Yuanti.ttf",
    "fonts/DejaVuSans.ttf",
    "fonts/DejaVuSerif.ttf",
    "fonts/stliti.ttf",
};

constexpr std::array<const char*, 8> kExcludedNames = {
    "Calibri", "Dotum", "Gulim", "Batang", "Gungsuh", "Winding", "Webdings", "Bookshelf",
};

// Matched as case-sensitive substrings anywhere in the file, so "sim" rejects every file whose
// path contains it.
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
    // A path without '/' is kept whole, and only the last dot is cut: "a.b.ttf" gives "a.b".
    const std::size_t slash = file.find_last_of('/');
    std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
    const std::size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// The key's text with its "%s" markers filled in order.
std::string filledText(const char* key, std::initializer_list<std::string> values)
{
    std::string text = getText(key);
    std::size_t at = 0;
    for (const std::string& value : values) {
        // The search resumes after the inserted value, so a value containing "%s" is not filled
        // again; values beyond the last marker are ignored.
        at = text.find("%s", at);
        if (at == std::string::npos)
            break;
        text.replace(at, 2, value);
        at += value.size();
    }
    return text;
}

// The characters apart, each as itself or, where no font draws it, by its code.
std::string characterList(const std::u32string& characters, bool byCode)
{
    std::string list;
    for (char32_t character : characters) {
        if (!list.empty())
            list += ' ';
        if (byCode) {
            char code[16];
            // At least four hex digits: 0xE000 gives "U+E000" and 0x1F600 gives "U+1F600".
            std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(character));
            list += code;
        } else {
            list += toUtf8(std::wstring(1, static_cast<wchar_t>(character)));
        }
    }
    return list;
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

std::vector<FontEntry> offeredFonts(int language)
{
    std::vector<FontEntry> fonts;
    // The language face comes first, and only when the exclusion lists let it through.
    if (const std::optional<FontFace> first = faceForLanguage(language); first && isOfferedInstalledFont(*first))
        fonts.push_back(*first);
    const std::vector<FontEntry> own = programFonts();
    fonts.insert(fonts.end(), own.begin(), own.end());
    // Installed faces are deduplicated against everything before them, the program fonts included.
    appendInstalledFonts(fonts, installedFaces(language));
    return fonts;
}

bool isOfferedInstalledFont(const FontEntry& font)
{
    return !containsAny(font.name, kExcludedNames) && !containsAny(font.file, kExcludedFiles);
}

void appendInstalledFonts(std::vector<FontEntry>& fonts, const std::vector<FontEntry>& installed)
{
    for (const FontEntry& font : installed) {
        const bool listed = std::any_of(fonts.begin(), fonts.end(), [&font](const FontEntry& entry) {
            // A face counts as listed when its file and face index match, or when only its name
            // matches, so a second face shown under an existing name is dropped.
            return (entry.file == font.file && entry.index == font.index) || entry.name == font.name;
        });
        if (!listed && isOfferedInstalledFont(font))
            fonts.push_back(font);
    }
}

int spacingForPercent(int percent, int size)
{
    // 20 percent at size 360 gives 20 * 360 / 200 = 36; -3 percent at size 100 gives -1.5,
    // truncated to -1.
    return static_cast<int>(static_cast<double>(percent) * static_cast<double>(size) / 200.0);
}

std::string borrowedCharactersNote(const BorrowedCharacters& borrowed)
{
    std::string note;
    auto addLine = [&note](const std::string& line) { note += (note.empty() ? "" : "\n") + line; };
    // One line per face, with its characters shown as themselves.
    for (const auto& [face, characters] : borrowed.fromFace)
        addLine(filledText("TEXT_FROM_FACE", {characterList(characters, false), face.name}));
    if (!borrowed.leftOut.empty())
        addLine(filledText("TEXT_LEFT_OUT", {characterList(borrowed.leftOut, true)}));
    return note;
}

// Only ' ' counts as blank, so a text of tabs is confirmable.
bool isConfirmableText(const std::string& text) { return text.find_first_not_of(' ') != std::string::npos; }

} // namespace editor
