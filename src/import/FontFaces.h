#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// A face of a font file as the text dialog offers it and the text is built from: the name shown, the file
// (a resource name or a full path) and the face's index in it (0 for a file of one face; a collection
// ".ttc" holds several).
struct FontFace {
    std::string name;
    std::string file;
    int index = 0;
    bool operator==(const FontFace&) const = default;
};

// The installed faces (fontconfig) and which of them draws what. A language is a stored "LANGUAGE" value
// (1 Chinese, 2 Japanese, otherwise English): faces are named in it where they have names in it, else in
// English, else by their first ones, and a character's face is chosen in its forms (Simplified Chinese or Japanese).

// A face as listed: its family, followed by its style unless that is the plain one ("C059", "C059 Bold").
std::string fontDisplayName(const std::string& family, const std::string& style);

// Which of a face's names (family or style, named in these languages, in the face's order) a language shows:
// the first in that language, for Chinese in the UI's Simplified script ("zh-cn", "zh-sg") before Traditional
// ("zh-tw", "zh-hk", "zh-mo"); else the first in English; else the first.
int shownNameIndex(const std::vector<std::string>& nameLanguages, int language);

// Every installed face, each face of a collection on its own, with its full file path. Sorted by name, then
// file, then face.
std::vector<FontFace> installedFaces(int language);

// Whether a face whose family is named in these languages was made for another Chinese, Japanese or Korean
// text than the language's: named in one of them and not in the language's own (a Chinese face, named in
// Chinese only, for the Japanese UI). A face named in English alone was made for none in particular.
bool madeForAnotherLanguage(const std::vector<std::string>& familyLanguages, int language);

// The installed sans-serif face that draws the language's text (Chinese and Japanese only) in its own forms:
// fontconfig's first face for the language that was not made for another; none for English or when no
// installed face covers it.
std::optional<FontFace> faceForLanguage(int language);

// The installed face fontconfig picks for a character the face `like` lacks, in the same family and style as
// far as they go (weight, slant, width); never `like` itself. None when no installed face has the character.
// The answers are kept for the program's life: `like` is read once (again when its file is replaced) and each
// character is looked up once per face and language, behind one lock.
std::optional<FontFace> faceForCharacter(char32_t character, const FontFace& like, int language);

// How much `faceForCharacter` has asked of fontconfig so far: faces read for their family and style, and
// characters looked up.
struct FontLookupCounts {
    std::size_t facesRead = 0;
    std::size_t charactersLookedUp = 0;
};
FontLookupCounts fontLookupCounts();
