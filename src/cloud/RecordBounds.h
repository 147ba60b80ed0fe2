#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// How far the program trusts what the cloud service reports: the sizes, numbers and names of its printer
// and job records are used or shown only within these bounds.
namespace cloud {

// A build volume's axis, millimetres; a "Measure" with any axis outside keeps the record's default volume.
inline constexpr int32_t MIN_BUILD_SIZE = 1;
inline constexpr int32_t MAX_BUILD_SIZE = 2000;
// Printers of one list, jobs of one queue; the rest of a longer list is dropped.
inline constexpr std::size_t MAX_LISTED_RECORDS = 1000;
// Characters (code points) of a name after its control and direction characters are taken out.
inline constexpr std::size_t MAX_NAME_CHARACTERS = 64;
// Combining marks kept on one character; more would stack over the lines around it.
inline constexpr std::size_t MAX_MARKS_PER_CHARACTER = 4;
// Characters of an id the service gives and gets back (a registration code, a job id).
inline constexpr std::size_t MAX_ID_CHARACTERS = 64;
// Materials a printer offers; the rest of a longer list is dropped.
inline constexpr std::size_t MAX_MATERIALS = 64;
// An extruder's length or width, millimetres; a size outside keeps the record's default margin.
inline constexpr double MAX_EXTRUDER_SIZE = 2000.0;
// A text of the service shown in a message: at most this many characters and lines.
inline constexpr std::size_t MAX_MESSAGE_CHARACTERS = 500;
inline constexpr std::size_t MAX_MESSAGE_LINES = 10;
// Characters in a row without a blank after which a shown text of the service gets a line break.
inline constexpr std::size_t MAX_MESSAGE_RUN = 40;
// A longer text of the service shown in a scrolled view (the update's details).
inline constexpr std::size_t MAX_LONG_TEXT_CHARACTERS = 8000;
inline constexpr std::size_t MAX_LONG_TEXT_LINES = 200;

// What a field shows when its value is outside its range: an en dash.
inline constexpr const char* NO_VALUE_TEXT = "\xE2\x80\x93";

bool isBuildSize(int64_t millimetres);
// Print progress in per cent, 0 to 100.
bool isProgressPercent(double percent);
// Jobs queued on a printer, 0 to 9,999.
bool isJobCount(int64_t count);
// Degrees Celsius, −50 to 500.
bool isTemperature(int64_t degrees);
// Print times in minutes, 0 to 99,999.
bool isPrintMinutes(double minutes);
bool isExtruderSize(double millimetres);
// A margin kept within the plate: 0 to a quarter of the build volume's side.
int32_t marginWithinPlate(int32_t margin, int32_t buildSide);

// An id of the service as it may be kept and sent back: at most MAX_ID_CHARACTERS of the characters the
// service's ids are made of (ASCII letters, digits, "-" and "_"); empty counts as no id, which is valid.
bool isServiceId(const std::string& id);
// An id a command can name a printer or a job by: a service id that is not empty.
bool isCommandId(const std::string& id);

// A name as the program keeps and shows it: invalid UTF-8 replaced, leading blanks, control characters
// (line breaks included), the zero-width and other format characters (bidirectional embeddings, overrides
// and isolates among them) and the code points that draw nothing (the default-ignorable ones such as Hangul
// fillers, the grapheme joiner and variation selectors; the Braille blank, the object replacement character
// and the musical null notehead) taken out, except where an emoji sequence is drawn with them (a joiner between two
// pictographs, the emoji presentation selector after a character with an emoji form, the tags of a flag);
// at most MAX_MARKS_PER_CHARACTER combining marks on one character, and at most MAX_NAME_CHARACTERS code
// points, cut where a character ends and then ending with "…". A name that draws nothing (spaces of any
// width, marks without a letter) is empty.
std::string cleanName(const std::string& name);
// A text of the service as a message shows it: cleaned like a name but keeping its line breaks (as "\n"),
// a line break put in after MAX_MESSAGE_RUN characters without a blank, at most MAX_MESSAGE_LINES lines and
// MAX_MESSAGE_CHARACTERS code points (the breaks and the cut's "…" included), cut where a character ends.
std::string cleanMessage(const std::string& text);
// The same for a text shown in a scrolled view, within MAX_LONG_TEXT_CHARACTERS and MAX_LONG_TEXT_LINES.
std::string cleanLongText(const std::string& text);

// The longest start of `text` of at most `units` UTF-16 code units that ends where a character ends: never
// inside a surrogate pair, and not inside a letter with its combining marks when the start can hold one
// whole.
std::string leadingCharacters(const std::string& text, std::size_t units);

} // namespace cloud
