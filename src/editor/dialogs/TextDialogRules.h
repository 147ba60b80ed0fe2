#pragma once

#include "import/FontFaces.h"
#include "import/TextOutline.h"

#include <string>
#include <vector>

// The rules of the text dialog that need no widgets: which fonts it offers, the spacing it returns and
// when a text may be confirmed.
namespace editor {

// A font as the dialog lists it: the name shown and the face of a file the text is built from.
using FontEntry = FontFace;

// The program's own fonts in resources/fonts/, in the order offered, without those that are missing.
std::vector<FontEntry> programFonts();

// The fonts the dialog offers, in order: for the Chinese and Japanese UI first the installed face that draws
// the language, then the program's fonts, then the offered installed faces (`appendInstalledFonts`).
std::vector<FontEntry> offeredFonts(int language);

// False for installed fonts the dialog does not offer: names or files of the excluded families and
// faces (case-sensitive), and ".otf" files.
bool isOfferedInstalledFont(const FontEntry& font);

// Appends the offered installed fonts whose faces and names are not listed yet, in their order: one entry
// per face, so each face of a collection has its own.
void appendInstalledFonts(std::vector<FontEntry>& fonts, const std::vector<FontEntry>& installed);

// The spacing returned for a percentage of the spacing stepper at a character size: the percentage is of
// half the size, truncated toward zero.
int spacingForPercent(int percent, int size);

// Names the characters of a typed text that did not come from the chosen face, one line per other face
// ("成 常 from Noto Sans CJK SC") and one for those left out, by code ("U+E000"); "" when there are none.
std::string borrowedCharactersNote(const BorrowedCharacters& borrowed);

// OK is offered only for a text with a character other than a blank.
bool isConfirmableText(const std::string& text);

} // namespace editor
