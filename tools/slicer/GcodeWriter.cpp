#include "GcodeWriter.h"

#include "SlicerError.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

namespace rarorara {

namespace {

constexpr double kLargestE = 1000.0;    // mm of filament before E starts again from 0
// Travel areas kept for the layers that repeat them: one for each letter of a long sign.
constexpr size_t kKeptTravelAreas = 64;
const TravelArea kNoTravelArea;

// Half of the last written digit's unit for 0 to 6 decimals: smaller values are written as zero.
constexpr double kHalfLastDigit[] = {0.5, 0.05, 0.005, 0.0005, 0.00005, 0.000005, 0.0000005};

void appendNumber(std::string& out, char letter, double value, int decimals)
{
    char buffer[64];
    buffer[0] = ' ';
    buffer[1] = letter;
    if (std::fabs(value) < kHalfLastDigit[decimals])
        value = 0.0;  // no "-0.000"
    const auto result = std::to_chars(buffer + 2, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    out.append(buffer, result.ptr);
}

// The path's points in millimetres without those closer than kShortestExtrusion to the point kept before
// them (their segments merge into the next); its ends stay where they are, a closed path ending at its
// start. Nothing for a path shorter than that.
std::vector<std::pair<double, double>> withoutShortSegments(const Path& path, bool closed)
{
    using Point = std::pair<double, double>;
    if (path.empty())
        return {};
    const auto mm = [](const IntPoint& p) { return Point{unitsToMm(p.X), unitsToMm(p.Y)}; };
    const auto farEnough = [](const Point& a, const Point& b) {
        return std::hypot(a.first - b.first, a.second - b.second) >= GcodeWriter::kShortestExtrusion;
    };
    const Point end = mm(closed ? path.front() : path.back());
    std::vector<Point> kept{mm(path.front())};
    for (size_t i = 1; i + (closed ? 0 : 1) < path.size(); ++i)
        if (farEnough(kept.back(), mm(path[i])))
            kept.push_back(mm(path[i]));
    while (kept.size() > 1 && !farEnough(kept.back(), end))
        kept.pop_back();
    if (!farEnough(kept.back(), end))
        return {};
    kept.push_back(end);
    return kept;
}

} // namespace

GcodeWriter::GcodeWriter(const SliceSettings& settings, float sizeX, float sizeY, float sizeZ)
    : _settings(settings), _halfX(sizeX / 2.0f), _halfY(sizeY / 2.0f), _sizeZ(sizeZ), _lineWidth(settings.pathWidth)
{
    _travelArea = &kNoTravelArea;
    const double radius = settings.filamentDiameter / 2.0;
    _filamentArea = std::numbers::pi * radius * radius;
}

void GcodeWriter::comment(const std::string& text) { _text += ";" + text + "\n"; }

void GcodeWriter::beginLayer(float thicknessMm, float z, bool firstLayer)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, thicknessMm);
    _text += ";layer:";
    _text.append(buffer, result.ptr);
    _text += "\n";
    _resetPending = true;
    _firstLayer = firstLayer;
    _thickness = thicknessMm;
    _flowFactor = _settings.extrusionRatio * (firstLayer ? _settings.firstExtrusionRatio : 1.0f);
    _layerZ = z;
    _outlines = {};
    _travelArea = &kNoTravelArea;
}

void GcodeWriter::setOutlines(const Paths& outlines) { _outlines = OutlineCrossings(outlines); }

// The straight letters' layers repeat their areas: the areas built last are kept for them.
void GcodeWriter::setTravelArea(const Paths& area)
{
    if (area.empty()) {
        _travelArea = &kNoTravelArea;
        return;
    }
    const auto kept = std::find_if(_keptTravelAreas.begin(), _keptTravelAreas.end(),
                                   [&area](const std::unique_ptr<TravelArea>& built) { return built->area() == area; });
    if (kept != _keptTravelAreas.end()) {
        _travelArea = kept->get();
        return;
    }
    if (_keptTravelAreas.size() == kKeptTravelAreas)
        _keptTravelAreas.erase(_keptTravelAreas.begin());
    _keptTravelAreas.push_back(std::make_unique<TravelArea>(area));
    _travelArea = _keptTravelAreas.back().get();
}

void GcodeWriter::setWorkingHeight(float thicknessMm, float z)
{
    _thickness = thicknessMm;
    _layerZ = z;
}

void GcodeWriter::beginSupport() { _text += ";support-start:\n"; }
void GcodeWriter::endSupport() { _text += ";support-end:\n"; }

void GcodeWriter::checkInsideVolume() const
{
    // Up and down as a model's top is measured against the build height: within its tolerance.
    constexpr double kTolerance = 1e-6;
    if (std::fabs(_x) > _halfX + kTolerance || std::fabs(_y) > _halfY + kTolerance || _z < -kTolerance ||
        slicerreason::tallerThanVolume(_z, _sizeZ)) {
        char where[160];
        std::snprintf(where, sizeof where, "a move lies outside the build volume (X %.3f Y %.3f Z %.3f)", _x, _y,
                      static_cast<double>(_z));
        throw SlicerError(slicerreason::kOutsideVolume, where);
    }
}

void GcodeWriter::writeMove(const char* command, float speedMmPerS, bool withXY, bool withZ, const double* e)
{
    checkInsideVolume();
    _text += command;
    _text += " F";
    _text += std::to_string(std::lround(speedMmPerS * 60.0f));
    if (withXY) {
        appendNumber(_text, 'X', _x, 3);
        appendNumber(_text, 'Y', _y, 3);
    }
    if (withZ)
        appendNumber(_text, 'Z', _z, 3);
    if (e)
        appendNumber(_text, 'E', *e, 5);
    _text += "\n";
    if (std::exchange(_resetPending, false))
        resetE();
}

float GcodeWriter::travelSpeed() const
{
    return static_cast<float>(_firstLayer ? std::min(_settings.travelSpeed, _settings.firstLayerMaxTravelSpeed)
                                          : _settings.travelSpeed);
}

// E of the current tool starts again from 0; a retraction in force stays owed.
void GcodeWriter::resetE()
{
    if (_e[_tool] == 0.0)
        return;
    _e[_tool] = 0.0;
    _text += "G92 E0\n";
}

// True when it drew filament back.
bool GcodeWriter::retract(float length)
{
    if (!_positioned || length <= _retracted[_tool])
        return false;
    _e[_tool] -= length - _retracted[_tool];
    _retracted[_tool] = length;
    writeMove("G1", static_cast<float>(_settings.retractSpeed[_tool]), false, false, &_e[_tool]);
    return true;
}

// A travel's retraction, unless the tool already made the most the settings allow within its last
// retraction length of extruded filament.
void GcodeWriter::retractForTravel()
{
    const float length = _settings.travelRetractLength[_tool];
    std::deque<double>& recent = _travelRetractions[_tool];
    while (!recent.empty() && recent.front() < _extruded[_tool] - length)
        recent.pop_front();
    if (static_cast<int>(recent.size()) >= _settings.retractMaxCount)
        return;
    if (retract(length))
        recent.push_back(_extruded[_tool]);
}

void GcodeWriter::prime()
{
    if (_retracted[_tool] <= 0.0f)
        return;
    _e[_tool] += _retracted[_tool];
    _retracted[_tool] = 0.0f;
    writeMove("G1", static_cast<float>(_settings.primeSpeed[_tool]), false, false, &_e[_tool]);
}

void GcodeWriter::travelTo(double x, double y)
{
    if (!_positioned) {
        // The first move names every axis, so that nothing before it is left undefined.
        _x = x;
        _y = y;
        _z = _layerZ;
        writeMove("G0", travelSpeed(), true, true, nullptr);
        _positioned = true;
        return;
    }
    using Lift = SliceSettings::TravelLift;
    const bool moves = x != _x || y != _y;
    // Over the letter's own lines, round what a straight travel would cross; never where the travels lift.
    std::optional<std::vector<IntPoint>> way;
    if (moves && _settings.travelLift != Lift::Always)
        way = _travelArea->way(_x * 1000.0, _y * 1000.0, x * 1000.0, y * 1000.0);
    if (way && _settings.travelLift == Lift::OverOutlines && wayCrosses(*way, x, y))
        way.reset();
    const bool lift = moves && !way &&
                      (_settings.travelLift == Lift::Always ||
                       (_settings.travelLift == Lift::OverOutlines &&
                        _outlines.crosses(_x * 1000.0, _y * 1000.0, x * 1000.0, y * 1000.0)));
    // A letter's travel that finds no way inside its printed area leaves it: over air or another letter,
    // however short and whether it lifts or not, the nozzle would ooze there.
    const bool leavesLetter = !_travelArea->empty();
    if (moves && !way && (lift || leavesLetter || std::hypot(x - _x, y - _y) >= _settings.retractMinTravel))
        retractForTravel();
    const bool descend = _layerZ < _z || lift;
    const float travelZ = lift ? std::min(_layerZ + _settings.travelLiftHeight, _sizeZ) : _layerZ;
    if (travelZ > _z) {
        _z = travelZ;
        writeMove("G0", _settings.travelZSpeed, false, true, nullptr);
    }
    if (way)
        for (const IntPoint& p : *way) {
            _x = unitsToMm(p.X);
            _y = unitsToMm(p.Y);
            writeMove("G0", travelSpeed(), true, false, nullptr);
        }
    if (x != _x || y != _y) {
        _x = x;
        _y = y;
        writeMove("G0", travelSpeed(), true, false, nullptr);
    }
    if (descend && _z != _layerZ) {
        _z = _layerZ;
        writeMove("G0", _settings.travelZSpeed, false, true, nullptr);
    }
}

// Whether a way from the head through the points to (x, y) crosses an outline of the layer.
bool GcodeWriter::wayCrosses(const std::vector<IntPoint>& way, double x, double y) const
{
    double fromX = _x * 1000.0, fromY = _y * 1000.0;
    for (size_t i = 0; i <= way.size(); ++i) {
        const double toX = i < way.size() ? double(way[i].X) : x * 1000.0;
        const double toY = i < way.size() ? double(way[i].Y) : y * 1000.0;
        if (_outlines.crosses(fromX, fromY, toX, toY))
            return true;
        fromX = toX;
        fromY = toY;
    }
    return false;
}

void GcodeWriter::extrudeTo(double x, double y, float speed)
{
    if (_z != _layerZ)
        travelTo(_x, _y);
    if (_e[_tool] > kLargestE)
        resetE();
    prime();
    const double filament = filamentFor(std::hypot(x - _x, y - _y));
    _e[_tool] += filament;
    _extruded[_tool] += filament;
    _x = x;
    _y = y;
    _highestPrinted = std::max(_highestPrinted, _z);
    writeMove("G1", speed, true, false, &_e[_tool]);
}

double GcodeWriter::filamentFor(double pathLengthMm) const
{
    return pathLengthMm * _lineWidth * _thickness * _flowFactor / _filamentArea;
}

void GcodeWriter::printLoop(const Path& loop, float speed)
{
    printPath(loop, true, speed);
}

void GcodeWriter::printLine(const Path& line, float speed)
{
    printPath(line, false, speed);
}

void GcodeWriter::printPath(const Path& path, bool closed, float speed)
{
    const std::vector<std::pair<double, double>> points = withoutShortSegments(path, closed);
    if (points.size() < 2)
        return;
    travelTo(points.front().first, points.front().second);
    for (size_t i = 1; i < points.size(); ++i)
        extrudeTo(points[i].first, points[i].second, speed);
}

void GcodeWriter::selectTool(int tool)
{
    _tool = tool;
    _text += tool == 1 ? "M108 T1\n" : "M108 T0\n";
    resetE();
}

void GcodeWriter::changeTool(int tool)
{
    if (tool == _tool)
        return;
    retract(_settings.changeRetractLength[_tool]);
    selectTool(tool);
}

void GcodeWriter::liftTo(float z)
{
    z = std::min(z, _sizeZ);
    if (z <= _z)
        return;
    retract(_settings.travelRetractLength[_tool]);
    _z = z;
    writeMove("G0", _settings.travelZSpeed, false, true, nullptr);
}

void GcodeWriter::setFan(bool on)
{
    if (on != _fanOn)
        _text += on ? "M106 S255\n" : "M107\n";
    _fanOn = on;
}

void GcodeWriter::finish(float clearanceMm, double x, double y)
{
    if (_positioned) {
        retract(_settings.travelRetractLength[_tool]);
        const float clearZ = std::min(_highestPrinted + clearanceMm, _sizeZ);
        if (clearZ > _z) {
            _z = clearZ;
            writeMove("G0", _settings.travelZSpeed, false, true, nullptr);
        }
        if ((x != _x || y != _y) && _z >= _highestPrinted + kParkClearance) {
            _x = x;
            _y = y;
            writeMove("G0", travelSpeed(), true, false, nullptr);
        }
    }
    _text += "M104 S0 T0\nM104 S0 T1\nM140 S0\nM107\n";
}

} // namespace rarorara
