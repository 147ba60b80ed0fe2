/*
 * Lists installed fonts through fontconfig, asking each font for its family names, their languages
 * and its file. familyInLanguage picks the family whose language tag starts with the code from
 * languageCode. installedFonts keeps only entries with both a name and a file, then sorts them.
 */
#include "editor/dialogs/InstalledFonts.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <memory>
#include <string>

namespace editor {
namespace {

// 1 and 2 map to "zh" and "ja"; any other value, including 0 and negatives, gives "en".
const char* languageCode(int language)
{
    switch (language) {
    case 1: return "zh";
    case 2: return "ja";
    default: return "en";
    }
}

std::string patternString(FcPattern* pattern, const char* object, int index)
{
    FcChar8* value = nullptr;
    // A missing object or index yields an empty string, which is what ends the search loop in
    // familyInLanguage.
    if (FcPatternGetString(pattern, object, index, &value) != FcResultMatch || !value)
        return {};
    return reinterpret_cast<const char*>(value);
}

// The family whose name language starts with the code ("zh-cn" for "zh"), else the first one.
std::string familyInLanguage(FcPattern* font, const std::string& code)
{
    for (int index = 0;; ++index) {
        const std::string family = patternString(font, FC_FAMILY, index);
        if (family.empty())
            break;
        // rfind from position 0 is a prefix test, so "zh-cn" and "zh-tw" both match "zh".
        if (patternString(font, FC_FAMILYLANG, index).rfind(code, 0) == 0)
            return family;
    }
    return patternString(font, FC_FAMILY, 0);
}

} // namespace

std::vector<FontEntry> installedFonts(int language)
{
    std::vector<FontEntry> fonts;
    // Each handle frees its fontconfig object on every return path.
    std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> pattern(FcPatternCreate(), FcPatternDestroy);
    std::unique_ptr<FcObjectSet, decltype(&FcObjectSetDestroy)> objects(
        FcObjectSetBuild(FC_FAMILY, FC_FAMILYLANG, FC_FILE, nullptr), FcObjectSetDestroy);
    if (!pattern || !objects)
        return fonts;
    std::unique_ptr<FcFontSet, decltype(&FcFontSetDestroy)> found(FcFontList(nullptr, pattern.get(), objects.get()),
                                                                  FcFontSetDestroy);
    if (!found)
        return fonts;
    const std::string code = languageCode(language);
    for (int i = 0; i < found->nfont; ++i) {
        FontEntry font{familyInLanguage(found->fonts[i], code), patternString(found->fonts[i], FC_FILE, 0)};
        if (!font.name.empty() && !font.file.empty())
            fonts.push_back(std::move(font));
    }
    std::sort(fonts.begin(), fonts.end(), [](const FontEntry& a, const FontEntry& b) {
        // Entries with equal names keep a fixed order by file path.
        return a.name != b.name ? a.name < b.name : a.file < b.file;
    });
    return fonts;
}

} // namespace editor
