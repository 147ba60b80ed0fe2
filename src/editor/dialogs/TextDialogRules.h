#pragma once

#include <string>
#include <vector>

// The rules of the text dialog that need no widgets: which fonts it offers, the spacing it returns and
// when a text may be confirmed.
namespace editor {

// A font as the dialog lists it: the name shown and the file the text is built from.
struct FontEntry {
    std::string name;
    std::string file;
    bool operator==(const FontEntry&) const = default;
};

// The program's own fonts in resources/fonts/, in the order offered, without those that are missing.
std::vector<FontEntry> programFonts();

// False for installed fonts the dialog does not offer: names or files of the excluded families and
// faces (case-sensitive), and ".otf" files.
bool isOfferedInstalledFont(const FontEntry& font);

// Appends the offered installed fonts whose files are not listed yet, in their order.
void appendInstalledFonts(std::vector<FontEntry>& fonts, const std::vector<FontEntry>& installed);

// The spacing returned for a percentage of the spacing stepper at a character size: the percentage is of
// half the size, truncated toward zero.
int spacingForPercent(int percent, int size);

// OK is offered only for a text with a character other than a blank.
bool isConfirmableText(const std::string& text);

} // namespace editor
