/*
 * Reads the slicer's configuration file into a SlicerConfig and maps that onto the SliceSettings
 * used for G-code. ConfigFileReader indexes the table from slicerSettings() by section and key,
 * then reads line by line. A '[section]' header sets the section for the keys after it, and each
 * 'key = value' line is looked up, checked to occur only once, and parsed by setValue according to
 * its kind. After the last line, every table entry must have been seen. sliceSettingsFrom copies
 * the values and turns the enum positions below into flags and choices.
 */
#include "ConfigReader.h"

#include "SlicerError.h"
#include "TextNumbers.h"

#include <fstream>
#include <map>
#include <set>
#include <stdexcept>
#include <string_view>

namespace rarorara {

namespace {

// Positions in the name tables of `stopPos`, `fan.state` and `travel.travelLift`.
constexpr int kStopAtCentre = 0;
constexpr int kFanAlwaysOn = 0;
constexpr int kFanAlwaysOff = 1;
// Lift position 0 lifts on every travel and position 2 only over outlines.
constexpr int kLiftAlways = 0;
constexpr int kLiftOverOutlines = 2;

class ConfigFileReader {
public:
    explicit ConfigFileReader(const std::string& path) : _path(path)
    {
        SlicerConfig::initEnumNames();
        // Settings are indexed by (section, key). A setting with an empty section can be matched
        // only by a key line that comes before the first header.
        for (const SlicerSetting& setting : slicerSettings())
            _settings.emplace(std::pair{std::string(setting.section), std::string(setting.key)}, &setting);
    }

    SlicerConfig read()
    {
        std::ifstream in(_path, std::ios::binary);
        if (!in)
            fail("cannot open the configuration file");
        std::string line;
        while (std::getline(in, line)) {
            ++_lineNumber;
            // Dropping a trailing CR lets CR LF files parse like LF ones; without it every header
            // and value would end in '\r'.
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            readLine(line);
        }
        if (in.bad())
            fail("read error");
        // Reset so that missing-setting messages name no line, since fail adds a line only when
        // the number is non-zero.
        _lineNumber = 0;
        for (const SlicerSetting& setting : slicerSettings())
            if (!_seen.contains(&setting))
                fail("missing setting " + name(setting));
        return _config;
    }

private:
    [[noreturn]] void fail(const std::string& message) const
    {
        throw SlicerError("configuration " + _path + (_lineNumber ? ", line " + std::to_string(_lineNumber) : "") +
                          ": " + message);
    }

    static std::string name(const SlicerSetting& setting)
    {
        // A setting without a section is named by its key alone, otherwise as "section.key".
        return setting.section.empty() ? std::string(setting.key)
                                       : std::string(setting.section) + "." + std::string(setting.key);
    }

    void readLine(std::string_view line)
    {
        if (line.empty())
            return;
        if (line.front() == '[') {
            // A header needs at least one character between its brackets, so "[]" throws and the
            // empty top-level section can never be re-entered.
            if (line.back() != ']' || line.size() < 3)
                fail("bad section header");
            _section = std::string(line.substr(1, line.size() - 2));
            return;
        }
        // The separator is exactly " = " with single spaces, so "key=value" throws. Everything
        // after the first " = " reaches setValue as the value, trailing spaces included.
        const size_t equals = line.find(" = ");
        if (equals == std::string_view::npos)
            fail("expected 'key = value'");
        const auto found = _settings.find({_section, std::string(line.substr(0, equals))});
        if (found == _settings.end())
            fail("unknown setting '" + std::string(line.substr(0, equals)) + "'");
        // _seen holds table entries, so a second line for the same setting throws before its value
        // is parsed.
        if (!_seen.insert(found->second).second)
            fail("setting " + name(*found->second) + " given twice");
        setValue(*found->second, line.substr(equals + 3));
    }

    void setValue(const SlicerSetting& setting, std::string_view text)
    {
        switch (setting.kind) {
        case SettingKind::Float: {
            float value = 0.0f;
            if (!parseFloat(text, value))
                fail(name(setting) + " is not a number");
            // The bounds are inclusive and cast to float. With a range of 0 to 1, "1" passes and
            // "1.01" throws.
            if (value < static_cast<float>(setting.low) || value > static_cast<float>(setting.high))
                fail(name(setting) + " = " + std::string(text) + " is out of its range");
            // Each table entry holds an accessor that returns a reference into _config. std::get
            // throws std::bad_variant_access if the stored accessor's type does not match the
            // setting's kind.
            std::get<float& (*)(SlicerConfig&)>(setting.field)(_config) = value;
            break;
        }
        case SettingKind::Int: {
            int value = 0;
            if (!parseInt(text, value))
                fail(name(setting) + " is not a whole number");
            if (value < setting.low || value > setting.high)
                fail(name(setting) + " = " + std::string(text) + " is out of its range");
            std::get<int& (*)(SlicerConfig&)>(setting.field)(_config) = value;
            break;
        }
        case SettingKind::Bool:
            // Only the exact words "true" and "false" are accepted, case included.
            if (text != "true" && text != "false")
                fail(name(setting) + " is neither true nor false");
            std::get<bool& (*)(SlicerConfig&)>(setting.field)(_config) = text == "true";
            break;
        case SettingKind::Enum:
            try {
                // An enum value is stored as its position in the setting's name table.
                // slicerEnumValue throws std::out_of_range for an unknown name, which is reported
                // here under the setting's name.
                std::get<int& (*)(SlicerConfig&)>(setting.field)(_config) =
                    slicerEnumValue(setting.names, std::string(text));
            } catch (const std::out_of_range&) {
                fail(name(setting) + " has no value '" + std::string(text) + "'");
            }
            break;
        }
    }

    std::string _path;
    int _lineNumber = 0;
    std::string _section;
    std::map<std::pair<std::string, std::string>, const SlicerSetting*> _settings;
    std::set<const SlicerSetting*> _seen;
    SlicerConfig _config;
};

} // namespace

// Each call uses a fresh reader, so no section, seen set or values carry over between files.
SlicerConfig readSlicerConfig(const std::string& path) { return ConfigFileReader(path).read(); }

SliceSettings sliceSettingsFrom(const SlicerConfig& config)
{
    SliceSettings s;
    s.filamentDiameter = config.filamentDiameter;
    s.extrusionRatio = config.extrusionRatio;
    s.layerHeight = config.layerHeight;
    s.firstLayerHeight = config.firstLayerHeight;
    s.pathWidth = config.pathWidth;
    s.baseSpeed = config.baseSpeed;
    s.travelSpeed = config.travelSpeed;
    s.travelZSpeed = config.travelZSpeed;
    s.firstLayerMaxSpeed = config.speed.firstLayerMax;
    s.firstLayerMaxTravelSpeed = config.speed.firstLayerMaxTravel;
    s.shellCount = config.shell.count;
    s.firstExtrusionRatio = config.shell.firstExtrusionRatio;
    s.infillDensity = config.infill.density;
    s.infillStartAngle = config.infill.startAngle;
    s.infillCrossAngle = config.infill.crossAngle;
    s.travelRetractLength = {config.retract.lengthT0, config.retract.lengthT1};
    s.changeRetractLength = {config.retract.lengthE0, config.retract.lengthE1};
    s.retractSpeed = {config.retract.retractSpeedT0, config.retract.retractSpeedT1};
    s.primeSpeed = {config.retract.extrudeSpeedT0, config.retract.extrudeSpeedT1};
    // stopPos 0 parks at the centre; any other position does not.
    s.parkAtCentre = config.stopPos == kStopAtCentre;
    s.bridge = {config.bridge.enable, config.bridge.minArea, config.bridge.speedRatio, config.bridge.angleResolution};
    s.fanAlwaysOff = config.fan.state == kFanAlwaysOff;
    // Fan state 0 gives a turn-on height of 0, so the fan runs from the start. Any other state,
    // including 1 (always off), takes fan.turnOnHeight.
    s.fanTurnOnHeight = config.fan.state == kFanAlwaysOn ? 0.0f : config.fan.turnOnHeight;
    // A lift height of 0 or below means no lift, whatever travelLift holds. Otherwise position 0
    // gives Always, 2 gives OverOutlines, and any other position, such as 1, gives Never.
    s.travelLift = config.travel.liftHeight <= 0.0f             ? SliceSettings::TravelLift::Never
                   : config.travel.travelLift == kLiftAlways        ? SliceSettings::TravelLift::Always
                   : config.travel.travelLift == kLiftOverOutlines  ? SliceSettings::TravelLift::OverOutlines
                                                                    : SliceSettings::TravelLift::Never;
    s.travelLiftHeight = config.travel.liftHeight;
    s.wasteWall = {config.wasteWall.enable, config.wasteWall.length, config.wasteWall.speed, config.wasteWall.posX,
                   config.wasteWall.posY, config.wasteWall.sizeX, config.wasteWall.sizeY};
    s.wasteExtrude = {config.wasteExtrude.enable, config.wasteExtrude.length, config.wasteExtrude.speed,
                      config.wasteExtrude.distModel};
    return s;
}

} // namespace rarorara
