#include "import/FontFaces.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string_view>

namespace {

// Styles of the plain face of a family, which the list names by the family alone.
constexpr std::array<const char*, 5> kPlainStyles = {"Regular", "Normal", "Book", "Roman", "Standard"};

using PatternPtr = std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)>;
using FontSetPtr = std::unique_ptr<FcFontSet, decltype(&FcFontSetDestroy)>;

// The code a stored language value names faces in.
const char* nameLanguage(int language)
{
    switch (language) {
    case 1: return "zh";
    case 2: return "ja";
    default: return "en";
    }
}

// The languages of the names a language shows faces by, most wanted first. The Chinese UI's texts are in
// Simplified script: names in it (mainland China, Singapore) go before those in Traditional script (Taiwan,
// Hong Kong, Macau).
std::vector<std::string_view> shownNameLanguages(int language)
{
    switch (language) {
    case 1: return {"zh-cn", "zh-sg", "zh-tw", "zh-hk", "zh-mo", "en"};
    case 2: return {"ja", "en"};
    default: return {"en"};
    }
}

// Whether a language tag ("zh-cn", "en-us") is the language `code` names, or a region of it.
bool isLanguage(std::string_view tag, std::string_view code)
{
    return tag.substr(0, code.size()) == code && (tag.size() == code.size() || tag[code.size()] == '-');
}

// The orthography whose forms a language's text is drawn in; none for English.
const char* textLanguage(int language)
{
    switch (language) {
    case 1: return "zh-cn";
    case 2: return "ja";
    default: return nullptr;
    }
}

std::string patternString(const FcPattern* pattern, const char* object, int index)
{
    FcChar8* value = nullptr;
    if (FcPatternGetString(pattern, object, index, &value) != FcResultMatch || !value)
        return {};
    return reinterpret_cast<const char*>(value);
}

int patternInt(const FcPattern* pattern, const char* object)
{
    int value = 0;
    return FcPatternGetInteger(pattern, object, 0, &value) == FcResultMatch ? value : 0;
}

bool isOutlineFont(const FcPattern* pattern)
{
    FcBool outline = FcFalse;
    return FcPatternGetBool(pattern, FC_OUTLINE, 0, &outline) == FcResultMatch && outline;
}

// The languages a face's names (family or style) are in ("en", "zh-cn", ...), in the face's order.
std::vector<std::string> nameLanguages(const FcPattern* font, const char* languageObject)
{
    std::vector<std::string> languages;
    for (int index = 0;; ++index) {
        std::string language = patternString(font, languageObject, index);
        if (language.empty())
            return languages;
        languages.push_back(std::move(language));
    }
}

// The name (family or style) shown in the UI's language.
std::string nameInLanguage(const FcPattern* font, const char* object, const char* languageObject, int language)
{
    return patternString(font, object, shownNameIndex(nameLanguages(font, languageObject), language));
}

FontFace faceOf(const FcPattern* font, int language)
{
    const std::string family = nameInLanguage(font, FC_FAMILY, FC_FAMILYLANG, language);
    return {family.empty() ? family : fontDisplayName(family, nameInLanguage(font, FC_STYLE, FC_STYLELANG, language)),
            patternString(font, FC_FILE, 0), patternInt(font, FC_INDEX)};
}

// The installed faces in the order fontconfig prefers them for the pattern, after its substitutions.
FontSetPtr sortedFaces(FcPattern* pattern)
{
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    return FontSetPtr(FcFontSort(nullptr, pattern, FcFalse, nullptr, &result), FcFontSetDestroy);
}

// The face's own description as fontconfig reads it from the file, or null.
PatternPtr queryFace(const FontFace& face)
{
    int count = 0;
    return PatternPtr(FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(face.file.c_str()),
                                      static_cast<unsigned>(face.index), nullptr, &count),
                      FcPatternDestroy);
}

// A pattern for a face like `like`: its first family, weight, slant and width.
PatternPtr patternLike(const FontFace& like)
{
    PatternPtr pattern(FcPatternCreate(), FcPatternDestroy);
    const PatternPtr described = queryFace(like);
    if (!pattern || !described)
        return pattern;
    const std::string family = patternString(described.get(), FC_FAMILY, 0);
    if (!family.empty())
        FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    for (const char* object : {FC_WEIGHT, FC_SLANT, FC_WIDTH}) {
        FcValue value;
        if (FcPatternGet(described.get(), object, 0, &value) == FcResultMatch)
            FcPatternAdd(pattern.get(), object, value, FcFalse);
    }
    return pattern;
}

bool hasCharacter(const FcPattern* font, char32_t character)
{
    FcCharSet* characters = nullptr;
    return FcPatternGetCharSet(font, FC_CHARSET, 0, &characters) == FcResultMatch &&
           FcCharSetHasChar(characters, static_cast<FcChar32>(character));
}

} // namespace

std::string fontDisplayName(const std::string& family, const std::string& style)
{
    const bool plain = style.empty() || std::any_of(kPlainStyles.begin(), kPlainStyles.end(),
                                                    [&style](const char* name) { return style == name; });
    return plain ? family : family + " " + style;
}

int shownNameIndex(const std::vector<std::string>& nameLanguages, int language)
{
    for (std::string_view code : shownNameLanguages(language))
        for (std::size_t index = 0; index < nameLanguages.size(); ++index)
            if (isLanguage(nameLanguages[index], code))
                return static_cast<int>(index);
    return 0;
}

std::vector<FontFace> installedFaces(int language)
{
    std::vector<FontFace> faces;
    PatternPtr pattern(FcPatternCreate(), FcPatternDestroy);
    std::unique_ptr<FcObjectSet, decltype(&FcObjectSetDestroy)> objects(
        FcObjectSetBuild(FC_FAMILY, FC_FAMILYLANG, FC_STYLE, FC_STYLELANG, FC_FILE, FC_INDEX, nullptr),
        FcObjectSetDestroy);
    if (!pattern || !objects)
        return faces;
    const FontSetPtr found(FcFontList(nullptr, pattern.get(), objects.get()), FcFontSetDestroy);
    if (!found)
        return faces;
    for (int i = 0; i < found->nfont; ++i) {
        FontFace face = faceOf(found->fonts[i], language);
        if (!face.name.empty() && !face.file.empty())
            faces.push_back(std::move(face));
    }
    std::sort(faces.begin(), faces.end(), [](const FontFace& a, const FontFace& b) {
        return std::tie(a.name, a.file, a.index) < std::tie(b.name, b.file, b.index);
    });
    return faces;
}

bool madeForAnotherLanguage(const std::vector<std::string>& familyLanguages, int language)
{
    const std::string own = nameLanguage(language);
    bool namedInAnother = false;
    for (const std::string& named : familyLanguages) {
        if (named.rfind(own, 0) == 0)
            return false;
        namedInAnother = namedInAnother || named.rfind("zh", 0) == 0 || named.rfind("ja", 0) == 0 ||
                         named.rfind("ko", 0) == 0;
    }
    return namedInAnother;
}

std::optional<FontFace> faceForLanguage(int language)
{
    const char* code = textLanguage(language);
    PatternPtr pattern(FcPatternCreate(), FcPatternDestroy);
    if (!code || !pattern)
        return std::nullopt;
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
    FcPatternAddString(pattern.get(), FC_LANG, reinterpret_cast<const FcChar8*>(code));
    const FontSetPtr sorted = sortedFaces(pattern.get());
    for (int i = 0; sorted && i < sorted->nfont; ++i) {
        const FcPattern* font = sorted->fonts[i];
        FcLangSet* languages = nullptr;
        if (isOutlineFont(font) && FcPatternGetLangSet(font, FC_LANG, 0, &languages) == FcResultMatch &&
            FcLangSetHasLang(languages, reinterpret_cast<const FcChar8*>(code)) == FcLangEqual &&
            !madeForAnotherLanguage(nameLanguages(font, FC_FAMILYLANG), language))
            return faceOf(font, language);
    }
    return std::nullopt;
}

namespace {

// Which of fontconfig's faces (installed, then the program's own) have the character, in their order. The face
// fontconfig picks for a character depends on the character only through this.
std::vector<bool> facesHaving(char32_t character)
{
    std::vector<bool> having;
    for (const FcSetName setName : {FcSetSystem, FcSetApplication}) {
        const FcFontSet* set = FcConfigGetFonts(nullptr, setName);
        for (int i = 0; set && i < set->nfont; ++i)
            having.push_back(hasCharacter(set->fonts[i], character));
    }
    return having;
}

// The face fontconfig picks for the character in place of the face the pattern describes.
std::optional<FontFace> sortedFaceFor(char32_t character, const FcPattern* like, const FontFace& likeFace, int language)
{
    PatternPtr pattern(like ? FcPatternDuplicate(like) : nullptr, FcPatternDestroy);
    std::unique_ptr<FcCharSet, decltype(&FcCharSetDestroy)> wanted(FcCharSetCreate(), FcCharSetDestroy);
    if (!pattern || !wanted)
        return std::nullopt;
    FcCharSetAddChar(wanted.get(), static_cast<FcChar32>(character));
    FcPatternAddCharSet(pattern.get(), FC_CHARSET, wanted.get());
    if (const char* code = textLanguage(language))
        FcPatternAddString(pattern.get(), FC_LANG, reinterpret_cast<const FcChar8*>(code));
    const FontSetPtr sorted = sortedFaces(pattern.get());
    for (int i = 0; sorted && i < sorted->nfont; ++i) {
        const FcPattern* font = sorted->fonts[i];
        if (!isOutlineFont(font) || !hasCharacter(font, character))
            continue;
        FontFace face = faceOf(font, language);
        if (!face.file.empty() && !(face.file == likeFace.file && face.index == likeFace.index))
            return face;
    }
    return std::nullopt;
}

// The language value the stand-in faces are picked and named for.
int lookupLanguage(int language) { return language == 1 || language == 2 ? language : 0; }

std::filesystem::file_time_type modifiedTime(const std::string& file)
{
    std::error_code error;
    const std::filesystem::file_time_type time = std::filesystem::last_write_time(file, error);
    return error ? std::filesystem::file_time_type::min() : time;
}

// What fontconfig said of the characters one chosen face lacks, kept for the program's life: the face is read
// once (again when its file was replaced), each character is looked up once per UI language, and fontconfig
// sorts its faces once for all characters that the same faces have.
class StandInFaces {
public:
    static StandInFaces& instance()
    {
        static StandInFaces faces;
        return faces;
    }

    std::optional<FontFace> faceFor(char32_t character, const FontFace& like, int language)
    {
        const std::lock_guard lock(_mutex);
        ChosenFace& chosen = chosenFace(like);
        Lookups& lookups = chosen.byLanguage[lookupLanguage(language)];
        const auto known = lookups.byCharacter.find(character);
        if (known != lookups.byCharacter.end())
            return known->second;
        ++_counts.charactersLookedUp;
        std::vector<bool> having = facesHaving(character);
        auto sorted = lookups.byCoverage.find(having);
        if (sorted == lookups.byCoverage.end())
            sorted = lookups.byCoverage
                         .emplace(std::move(having), sortedFaceFor(character, chosen.pattern.get(), like, language))
                         .first;
        return lookups.byCharacter.emplace(character, sorted->second).first->second;
    }

    FontLookupCounts counts()
    {
        const std::lock_guard lock(_mutex);
        return _counts;
    }

private:
    struct Lookups {
        std::map<char32_t, std::optional<FontFace>> byCharacter;
        std::map<std::vector<bool>, std::optional<FontFace>> byCoverage;
    };
    struct ChosenFace {
        std::filesystem::file_time_type modified;
        PatternPtr pattern{nullptr, FcPatternDestroy};
        std::map<int, Lookups> byLanguage;
    };

    ChosenFace& chosenFace(const FontFace& like)
    {
        ChosenFace& face = _chosen[{like.file, like.index}];
        const std::filesystem::file_time_type modified = modifiedTime(like.file);
        if (!face.pattern || face.modified != modified) {
            face.modified = modified;
            face.pattern = patternLike(like);
            face.byLanguage.clear();
            ++_counts.facesRead;
        }
        return face;
    }

    std::mutex _mutex;
    std::map<std::pair<std::string, int>, ChosenFace> _chosen;
    FontLookupCounts _counts;
};

} // namespace

std::optional<FontFace> faceForCharacter(char32_t character, const FontFace& like, int language)
{
    return StandInFaces::instance().faceFor(character, like, language);
}

FontLookupCounts fontLookupCounts() { return StandInFaces::instance().counts(); }
