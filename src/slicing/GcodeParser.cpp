/*
 * Reads a G-code file into layers of paths of moves. loadFile reads the whole file, skips a binary
 * header for .gx files, then feeds each line to handleLine. ';layer:' comments close the current
 * layer, ';extrude_ratio:' opens a path with a new thickness, support markers switch the model
 * flag, and G0–G3 update the tracked position, feed and E and record a move. G92 shifts are kept
 * as offsets, so recorded positions and E stay continuous. State lives in members, is reset at
 * each load, and the last layer is pushed when the lines run out.
 */
#include "slicing/GcodeParser.h"

#include "base/FileFunctions.h"
#include "base/Numbers.h"
#include "base/StringFunctions.h"
#include "slicing/GcodeNumbers.h"
#include "slicing/XgcodeFile.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <vector>

namespace {

constexpr std::string_view kLayer = ";layer:";
constexpr std::string_view kSupportStart = ";support-start:";
constexpr std::string_view kSupportEnd = ";support-end:";
constexpr std::string_view kExtrudeRatio = ";extrude_ratio:";

// A layer of the slicer's G-code rarely takes fewer bytes: the layer list is reserved for the file size over it.
constexpr size_t kReservedBytesPerLayer = 4096;
// How often a reading looks whether it was cancelled.
constexpr size_t kLinesBetweenCancelChecks = 4096;

// A file's bytes, read in one piece into a buffer that is not cleared first.
struct FileBytes {
    std::unique_ptr<char[]> data;
    size_t size = 0;

    std::string_view view() const { return {data.get(), size}; }
};

// The whole file in one read. False when it cannot be opened (`opened` false) or read.
bool readWholeFile(const std::string& path, FileBytes& bytes, bool& opened)
{
    std::ifstream stream;
    opened = openFileWide(stream, path);
    // The size comes from seeking to the end. An empty file reads 0 bytes successfully and is
    // refused later as empty G-code.
    if (!opened || !stream.seekg(0, std::ios::end))
        return false;
    const std::streamoff size = stream.tellg();
    if (size < 0 || !stream.seekg(0))
        return false;
    bytes.size = static_cast<size_t>(size);
    bytes.data = std::make_unique_for_overwrite<char[]>(bytes.size);
    stream.read(bytes.data.get(), size);
    // A short read fails the whole load.
    return stream.gcount() == size;
}

// The first X, Y, Z, F and E of a move's text (npos when absent), found in one pass.
struct MoveWords {
    size_t x = std::string_view::npos;
    size_t y = std::string_view::npos;
    size_t z = std::string_view::npos;
    size_t f = std::string_view::npos;
    size_t e = std::string_view::npos;
};

MoveWords findMoveWords(std::string_view text)
{
    MoveWords words;
    // Only the first occurrence of each letter is kept, matching the readers that use find.
    for (size_t i = 0; i < text.size(); ++i) {
        size_t* word = nullptr;
        switch (text[i]) {
        case 'X': word = &words.x; break;
        case 'Y': word = &words.y; break;
        case 'Z': word = &words.z; break;
        case 'F': word = &words.f; break;
        case 'E': word = &words.e; break;
        default: continue;
        }
        if (*word == std::string_view::npos)
            *word = i;
    }
    return words;
}

std::string_view skipBlanks(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    return text;
}

bool startsWith(std::string_view text, std::string_view prefix)
{
    // substr clamps to the text's size, so a text shorter than the prefix compares unequal.
    return text.substr(0, prefix.size()) == prefix;
}

// The number of a comment such as ";layer:0.2" (0 when none, as the C conversion gives).
bool readCommentValue(std::string_view text, float& value)
{
    // An absent number leaves 0 in parsed, so ';layer:' with no value sets 0; only Invalid fails
    // the line.
    double parsed = 0.0;
    const ValueRead read = readNumber(text, parsed);
    if (read == ValueRead::Invalid)
        return false;
    value = static_cast<float>(parsed);
    return true;
}

int failLoad(const std::string& path)
{
    std::printf("Fail To Load Gcode File(%s)!\n", path.c_str());
    std::fflush(stdout);
    return -1;
}

} // namespace

// Replaces every member with a fresh parser, so no position, offset, extruder or partial layer
// survives from an earlier load.
void GcodeParser::reset()
{
    *this = GcodeParser();
}

int GcodeParser::loadFile(const std::string& path, ParsedLayers& layers, const std::atomic<bool>* cancelled)
{
    reset();
    layers.clear();
    FileBytes bytes;
    bool opened = false;
    // A file that opened but could not be read is a load failure; one that could not be opened
    // prints the open message instead.
    if (!readWholeFile(path, bytes, opened)) {
        if (opened)
            return failLoad(path);
        std::printf("Fail To Open Gcode File(%s)!\n", path.c_str());
        std::fflush(stdout);
        return -1;
    }
    size_t start = 0;
    // For a .gx extension, matched case-insensitively, the G-code starts at the header's
    // gcodeOffset; a bad header fails the load.
    if (toLower(getFileExtension(path)) == "gx" && !readXgcodeHeader(bytes.view(), start))
        return failLoad(path);
    const std::string_view gcode = bytes.view().substr(start);
    if (gcode.empty())
        return failLoad(path);
    // The + 1 keeps a nonzero reservation for files under 4096 bytes.
    layers.reserve(gcode.size() / kReservedBytesPerLayer + 1);
    // On failure the partial layer is dropped. A cancelled read also clears the layers and returns
    // -1 without the failure message.
    if (!readLines(gcode, layers, cancelled)) {
        _currentLayer.clear();
        if (!cancelled || !cancelled->load())
            return failLoad(path);
        layers.clear();
        return -1;
    }
    // The last layer has no following ';layer:' to close it, so it is pushed here, even if nothing
    // was read into it.
    layers.push_back(std::move(_currentLayer));
    _currentLayer.clear();
    return 0;
}

// Hands every line, without its line feed and a carriage return before it, to handleLine; false when a
// line is refused or the reading is cancelled.
bool GcodeParser::readLines(std::string_view gcode, ParsedLayers& layers, const std::atomic<bool>* cancelled)
{
    for (size_t count = 0; !gcode.empty(); ++count) {
        if (cancelled && count % kLinesBetweenCancelChecks == 0 && cancelled->load(std::memory_order_relaxed))
            return false;
        const size_t end = gcode.find('\n');
        std::string_view line = gcode.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (!handleLine(line, layers))
            return false;
        // A last line without a line feed is read whole and ends the loop.
        gcode.remove_prefix(end == std::string_view::npos ? gcode.size() : end + 1);
    }
    return true;
}

bool GcodeParser::readXgcodeHeader(std::string_view bytes, size_t& gcodeStart)
{
    XgcodeHeaderBytes headerBytes{};
    XgcodeHeader header;
    if (bytes.size() < headerBytes.size())
        return false;
    std::copy_n(bytes.begin(), headerBytes.size(), headerBytes.begin());
    if (!parseXgcodeHeader(headerBytes, header))
        return false;
    // The thumbnail must start after the fixed header and the G-code after the thumbnail, and the
    // G-code offset may not pass the end of the file. An offset equal to the size leaves empty
    // G-code, which loadFile refuses.
    if (header.thumbnailOffset < kXgcodeHeaderSize || header.gcodeOffset < header.thumbnailOffset ||
        header.gcodeOffset > bytes.size())
        return false;
    // Seconds become minutes, and the two filament figures are scaled by 0.001.
    _headerMinutes = static_cast<float>(header.printSeconds) / 60.0f;
    _headerMetres = {header.filamentT0 * 0.001, header.filamentT1 * 0.001};
    gcodeStart = header.gcodeOffset;
    return true;
}

bool GcodeParser::handleLine(std::string_view line, ParsedLayers& layers)
{
    // Leading spaces and tabs are skipped, so indented comments are still recognised.
    line = skipBlanks(line);
    if (!line.empty() && line.front() == ';')
        return handleComment(line, layers);
    return handleCommand(line, layers);
}

bool GcodeParser::handleComment(std::string_view line, ParsedLayers& layers)
{
    if (startsWith(line, kLayer))
        return handleLayerComment(line.substr(kLayer.size()), layers);
    if (startsWith(line, kSupportStart)) {
        _isModel = 0;
        return true;
    }
    if (startsWith(line, kSupportEnd)) {
        _isModel = 1;
        return true;
    }
    if (startsWith(line, kExtrudeRatio))
        return handleExtrudeRatio(line.substr(kExtrudeRatio.size()));
    // Any other comment is accepted and ignored.
    return true;
}

bool GcodeParser::handleLayerComment(std::string_view value, ParsedLayers& layers)
{
    if (!readCommentValue(value, _layerHeight))
        return false;
    // Before the first layer comment, or when the current layer holds nothing, no layer is closed:
    // a path is opened with the new height instead.
    if (_firstLayer || _currentLayer.empty()) {
        openPath();
    } else {
        const std::vector<GcodeMove>& lastMoves = _currentLayer.back().moves;
        // The last move of the closed layer is remembered, and the size of its last path sizes the
        // next reservation.
        if (!lastMoves.empty())
            _rememberedMove = lastMoves.back();
        _pathMovesHint = lastMoves.size();
        layers.push_back(std::move(_currentLayer));
        _currentLayer.clear();
    }
    _firstLayer = false;
    return true;
}

bool GcodeParser::handleExtrudeRatio(std::string_view value)
{
    if (!readCommentValue(value, _extrusionRatio))
        return false;
    // The new path starts at the current move, so the segment from the last move into the new path
    // is not lost.
    openPath();
    _rememberedMove = currentMove();
    _currentLayer.back().moves.push_back(_rememberedMove);
    return true;
}

bool GcodeParser::handleCommand(std::string_view line, const ParsedLayers& layers)
{
    // Commands before any path, at the start of the file or right after a layer closes, open one
    // with the current thickness.
    if (_currentLayer.empty())
        openPath();
    // Everything after ';' is a trailing comment.
    line = line.substr(0, line.find(';'));
    const float notedE = static_cast<float>(_e[_extruder]);
    std::vector<GcodeMove>& moves = _currentLayer.back().moves;
    if (!parseLine(line, moves))
        return false;
    // A path that starts a new layer begins where the previous layer ended.
    const bool extruded = _e[_extruder] != static_cast<double>(notedE);
    // Only after a first layer has been closed: when a path's first move extrudes and starts away
    // from the remembered end of the previous layer, that end is put in front so the first segment
    // has its start.
    if (!layers.empty() && moves.size() == 1 && extruded && _position != _rememberedMove.position)
        moves.insert(moves.begin(), _rememberedMove);
    return true;
}

bool GcodeParser::parseLine(std::string_view line, std::vector<GcodeMove>& moves)
{
    // A leading line number, as in "N12 G1 X5", is stripped; a line holding only the number is
    // ignored.
    if (startsWith(line, "N")) {
        const size_t blank = line.find_first_of(" \t");
        if (blank == std::string_view::npos)
            return true;
        line.remove_prefix(blank + 1);
    }
    // G0, G1 and G2 share the move path; the text after the two characters is searched for words.
    if (line.size() >= 2 && line[0] == 'G' && line[1] >= '0' && line[1] <= '2')
        return parseMove(line.substr(2), moves);
    // G92 never matches the test above, since its second character is '9'.
    if (startsWith(line, "G92"))
        return parseG92(line.substr(3));
    // Arcs both ways are followed as straight moves to their end point.
    if (startsWith(line, "G3") && (line.size() == 2 || !base::isAsciiDigit(line[2])))
        return parseMove(line.substr(2), moves);
    if (startsWith(line, "M108")) {
        selectExtruder(line.substr(4));
        return true;
    }
    if (startsWith(line, "M118"))
        return parseM118(line.substr(4));
    // Other commands are accepted and ignored.
    return true;
}

bool GcodeParser::parseMove(std::string_view text, std::vector<GcodeMove>& moves)
{
    const MoveWords words = findMoveWords(text);
    // The axes are updated in place as they are read, even while no move is recorded yet.
    float* axes[] = {&_position.x, &_position.y, &_position.z};
    const size_t wordsAt[] = {words.x, words.y, words.z};
    for (int axis = 0; axis < 3; ++axis) {
        const ValueRead read = readFloatAt(text, wordsAt[axis], *axes[axis]);
        if (read == ValueRead::Invalid)
            return false;
        _seenAxis[axis] = _seenAxis[axis] || read == ValueRead::Found;
    }
    const ValueRead feed = readFloatAt(text, words.f, _feed);
    if (feed == ValueRead::Invalid)
        return false;
    _seenFeed = _seenFeed || feed == ValueRead::Found;
    // No move is recorded until X, Y, Z and F have each been seen once; E is read only for moves
    // that are recorded.
    if (!_seenAxis[0] || !_seenAxis[1] || !_seenAxis[2] || !_seenFeed)
        return true;
    // An absent E keeps the extruder's last E, so the move feeds no filament.
    if (readDoubleAt(text, words.e, _e[_extruder]) == ValueRead::Invalid)
        return false;
    moves.push_back(currentMove());
    return true;
}

bool GcodeParser::parseG92(std::string_view text)
{
    float* axes[] = {&_position.x, &_position.y, &_position.z};
    float* offsets[] = {&_offset.x, &_offset.y, &_offset.z};
    const char letters[] = {'X', 'Y', 'Z'};
    for (int axis = 0; axis < 3; ++axis) {
        float value = 0.0f;
        const ValueRead read = readValueAfter(text, letters[axis], value);
        if (read == ValueRead::Invalid)
            return false;
        // The offset takes the jump, so position plus offset is unchanged: at X 100 with offset 0,
        // "G92 X0" makes the offset 100 and the position 0, and recorded moves still say 100.
        if (read == ValueRead::Found) {
            *offsets[axis] += *axes[axis] - value;
            *axes[axis] = value;
        }
    }
    double e = 0.0;
    const ValueRead read = readEValue(text, e);
    if (read == ValueRead::Found) {
        // E is kept continuous the same way, per extruder, so recorded E does not drop at a reset.
        _eOffset[_extruder] += _e[_extruder] - e;
        _e[_extruder] = e;
    }
    return read != ValueRead::Invalid;
}

bool GcodeParser::parseM118(std::string_view text)
{
    // Stops at the first invalid axis; absent axes keep their value, and a letter without a number
    // writes 0.
    return readValueAfter(text, 'X', _m118Position.x) != ValueRead::Invalid &&
           readValueAfter(text, 'Y', _m118Position.y) != ValueRead::Invalid &&
           readValueAfter(text, 'Z', _m118Position.z) != ValueRead::Invalid;
}

void GcodeParser::selectExtruder(std::string_view text)
{
    const size_t t = text.find('T');
    // Without a character after T, the first extruder is selected and no change is counted.
    if (t == std::string_view::npos || t + 1 >= text.size()) {
        _extruder = 0;
        return;
    }
    // Only '1' after T selects the second extruder; any other character selects the first.
    const int extruder = text[t + 1] == '1' ? 1 : 0;
    if (extruder != _extruder) {
        _extruder = extruder;
        // Only actual changes of extruder are counted.
        ++_toolChanges;
    }
}

void GcodeParser::openPath()
{
    // Path thickness is layer height times extrusion ratio; room for moves is reserved from the
    // previous layer's last path size.
    _currentLayer.push_back(GcodePath{_layerHeight * _extrusionRatio, {}});
    _currentLayer.back().moves.reserve(_pathMovesHint);
}

GcodeMove GcodeParser::currentMove() const
{
    GcodeMove move;
    // Recorded positions and E include the G92 offsets.
    move.position = _position + _offset;
    move.feed = _feed;
    move.e = _eOffset[_extruder] + _e[_extruder];
    // Extruder 0 is stored as code 2 and extruder 1 as code 1, the codes GcodeMove and the layer
    // colours use.
    move.extruderCode = _extruder == 0 ? 2 : 1;
    move.isModel = _isModel;
    return move;
}
