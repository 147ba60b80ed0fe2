#include "slicing/GcodeParser.h"

#include "base/FileFunctions.h"
#include "base/StringFunctions.h"
#include "slicing/GcodeNumbers.h"
#include "slicing/XgcodeFile.h"

#include <cstdio>
#include <fstream>
#include <functional>
#include <vector>

namespace {

constexpr std::string_view kLayer = ";layer:";
constexpr std::string_view kSupportStart = ";support-start:";
constexpr std::string_view kSupportEnd = ";support-end:";
constexpr std::string_view kExtrudeRatio = ";extrude_ratio:";

constexpr size_t kBlockSize = 1 << 20;

// Hands every line (without its line feed and a carriage return before it) to `onLine`, reading large blocks
// and keeping only a line that straddles two blocks. False on a read error or when `onLine` refuses a line.
bool forEachLine(std::istream& stream, const std::function<bool(std::string_view)>& onLine)
{
    std::vector<char> block(kBlockSize);
    std::string carry;
    auto deliver = [&](std::string_view line) {
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        return onLine(line);
    };
    while (stream) {
        stream.read(block.data(), static_cast<std::streamsize>(block.size()));
        const size_t count = static_cast<size_t>(stream.gcount());
        if (stream.bad())
            return false;
        std::string_view rest(block.data(), count);
        for (size_t end = rest.find('\n'); end != std::string_view::npos; end = rest.find('\n')) {
            const bool kept = carry.empty() ? deliver(rest.substr(0, end))
                                            : deliver(carry.append(rest.substr(0, end)));
            carry.clear();
            if (!kept)
                return false;
            rest.remove_prefix(end + 1);
        }
        carry.append(rest);
    }
    return carry.empty() || deliver(carry);
}

std::string_view skipBlanks(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    return text;
}

bool startsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The number of a comment such as ";layer:0.2" (0 when none, as the C conversion gives).
bool readCommentValue(std::string_view text, float& value)
{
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

long long countLines(std::istream& stream)
{
    long long count = 0;
    forEachLine(stream, [&count](std::string_view) {
        ++count;
        return true;
    });
    return count;
}

void GcodeParser::reset()
{
    *this = GcodeParser();
}

int GcodeParser::loadFile(const std::string& path, ParsedLayers& layers)
{
    reset();
    layers.clear();
    std::ifstream stream;
    if (!openFileWide(stream, path)) {
        std::printf("Fail To Open Gcode File(%s)!\n", path.c_str());
        std::fflush(stdout);
        return -1;
    }
    if (toLower(getFileExtension(path)) == "gx" && !readXgcodeHeader(stream))
        return failLoad(path);
    const std::streampos start = stream.tellg();
    const long long lineCount = countLines(stream);
    if (lineCount <= 0)
        return failLoad(path);
    layers.reserve(static_cast<size_t>(lineCount));
    stream.clear();
    stream.seekg(start);
    if (!readLines(stream, layers)) {
        _currentLayer.clear();
        return failLoad(path);
    }
    layers.push_back(std::move(_currentLayer));
    _currentLayer.clear();
    return 0;
}

bool GcodeParser::readLines(std::istream& stream, ParsedLayers& layers)
{
    return forEachLine(stream, [this, &layers](std::string_view line) { return handleLine(line, layers); });
}

bool GcodeParser::readXgcodeHeader(std::istream& stream)
{
    XgcodeHeaderBytes bytes{};
    XgcodeHeader header;
    if (!stream.read(reinterpret_cast<char*>(bytes.data()), bytes.size()) || !parseXgcodeHeader(bytes, header))
        return false;
    stream.seekg(0, std::ios::end);
    const std::streamoff size = stream.tellg();
    if (header.thumbnailOffset < kXgcodeHeaderSize || header.gcodeOffset < header.thumbnailOffset ||
        static_cast<std::streamoff>(header.gcodeOffset) > size)
        return false;
    _headerMinutes = static_cast<float>(header.printSeconds) / 60.0f;
    _headerMetres = {header.filamentT0 * 0.001, header.filamentT1 * 0.001};
    stream.seekg(header.gcodeOffset);
    return static_cast<bool>(stream);
}

bool GcodeParser::handleLine(std::string_view line, ParsedLayers& layers)
{
    line = skipBlanks(line);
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
    if (startsWith(line, ";"))
        return true;
    return handleCommand(line, layers);
}

bool GcodeParser::handleLayerComment(std::string_view value, ParsedLayers& layers)
{
    if (!readCommentValue(value, _layerHeight))
        return false;
    if (_firstLayer || _currentLayer.empty()) {
        openPath();
    } else {
        if (!_currentLayer.back().moves.empty())
            _rememberedMove = _currentLayer.back().moves.back();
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
    openPath();
    _rememberedMove = currentMove();
    _currentLayer.back().moves.push_back(_rememberedMove);
    return true;
}

bool GcodeParser::handleCommand(std::string_view line, const ParsedLayers& layers)
{
    if (_currentLayer.empty())
        openPath();
    line = line.substr(0, line.find(';'));
    const float notedE = static_cast<float>(_e[_extruder]);
    std::vector<GcodeMove>& moves = _currentLayer.back().moves;
    if (!parseLine(line, moves))
        return false;
    // A path that starts a new layer begins where the previous layer ended.
    const bool extruded = _e[_extruder] != static_cast<double>(notedE);
    if (!layers.empty() && moves.size() == 1 && extruded && _position != _rememberedMove.position)
        moves.insert(moves.begin(), _rememberedMove);
    return true;
}

bool GcodeParser::parseLine(std::string_view line, std::vector<GcodeMove>& moves)
{
    if (startsWith(line, "N")) {
        const size_t blank = line.find_first_of(" \t");
        if (blank == std::string_view::npos)
            return true;
        line.remove_prefix(blank + 1);
    }
    if (line.size() >= 2 && line[0] == 'G' && line[1] >= '0' && line[1] <= '2')
        return parseMove(line.substr(2), moves);
    if (startsWith(line, "G92"))
        return parseG92(line.substr(3));
    // Arcs both ways are followed as straight moves to their end point.
    if (startsWith(line, "G3") && (line.size() == 2 || !isDigit(line[2])))
        return parseMove(line.substr(2), moves);
    if (startsWith(line, "M108")) {
        selectExtruder(line.substr(4));
        return true;
    }
    if (startsWith(line, "M118"))
        return parseM118(line.substr(4));
    return true;
}

bool GcodeParser::parseMove(std::string_view text, std::vector<GcodeMove>& moves)
{
    float* axes[] = {&_position.x, &_position.y, &_position.z};
    const char letters[] = {'X', 'Y', 'Z'};
    for (int axis = 0; axis < 3; ++axis) {
        const ValueRead read = readValueAfter(text, letters[axis], *axes[axis]);
        if (read == ValueRead::Invalid)
            return false;
        _seenAxis[axis] = _seenAxis[axis] || read == ValueRead::Found;
    }
    const ValueRead feed = readValueAfter(text, 'F', _feed);
    if (feed == ValueRead::Invalid)
        return false;
    _seenFeed = _seenFeed || feed == ValueRead::Found;
    if (!_seenAxis[0] || !_seenAxis[1] || !_seenAxis[2] || !_seenFeed)
        return true;
    if (readEValue(text, _e[_extruder]) == ValueRead::Invalid)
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
        if (read == ValueRead::Found) {
            *offsets[axis] += *axes[axis] - value;
            *axes[axis] = value;
        }
    }
    double e = 0.0;
    const ValueRead read = readEValue(text, e);
    if (read == ValueRead::Found) {
        _eOffset[_extruder] += _e[_extruder] - e;
        _e[_extruder] = e;
    }
    return read != ValueRead::Invalid;
}

bool GcodeParser::parseM118(std::string_view text)
{
    return readValueAfter(text, 'X', _m118Position.x) != ValueRead::Invalid &&
           readValueAfter(text, 'Y', _m118Position.y) != ValueRead::Invalid &&
           readValueAfter(text, 'Z', _m118Position.z) != ValueRead::Invalid;
}

void GcodeParser::selectExtruder(std::string_view text)
{
    const size_t t = text.find('T');
    if (t == std::string_view::npos || t + 1 >= text.size()) {
        _extruder = 0;
        return;
    }
    const int extruder = text[t + 1] == '1' ? 1 : 0;
    if (extruder != _extruder) {
        _extruder = extruder;
        ++_toolChanges;
    }
}

void GcodeParser::openPath()
{
    _currentLayer.push_back(GcodePath{_layerHeight * _extrusionRatio, {}});
}

GcodeMove GcodeParser::currentMove() const
{
    GcodeMove move;
    move.position = _position + _offset;
    move.feed = _feed;
    move.e = _eOffset[_extruder] + _e[_extruder];
    move.extruderCode = _extruder == 0 ? 2 : 1;
    move.isModel = _isModel;
    return move;
}
