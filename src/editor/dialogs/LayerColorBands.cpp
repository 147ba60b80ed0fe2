/*
 * Holds the state of a layer-colour dialog: a model height, two extruder colours, an extruder flag
 * per band, and split heights between bands, in one of the modes 0 to 4. The constructor takes the
 * table's colours and flags, then loadSettings restores stored settings and enters a mode through
 * applyPreset; chooseMode does the same from the built-in presets. Split values are kept in
 * millimetres, while presets and stored settings are percentages of _height, converted by
 * millimetres and percentOf. Field edits pass through setSplitValue to onSplitChanged, which
 * re-ranges the neighbouring splits. resultTable and barLayout read the state out, and
 * saveSettings writes it back.
 */
#include "editor/dialogs/LayerColorBands.h"

#include "base/FieldText.h"
#include "base/Numbers.h"

#include <algorithm>
#include <cmath>

namespace editor {
namespace {

constexpr const char* kModeKey = "LYCOLOR_MOD";
constexpr const char* kLeftKey = "LYCOLOR_LEFT";
constexpr const char* kRightKey = "LYCOLOR_RIGHT";
constexpr const char* kExtruderKey = "LYCOLOR_EXTRUDE";
// A stored colour is exactly three bytes, red, green, blue; data of any other size is ignored and
// the table's colour kept.
constexpr std::size_t kColourBytes = 3;
// Each band's extruder flag is stored as four little-endian bytes.
constexpr std::size_t kExtruderBytes = 4 * LayerColorBands::kBandCount;
constexpr float kLowestFallbackHeight = 5.0f;
constexpr float kHighestFallbackHeight = 100.0f;
// Pixels left between stacked bars in barLayout.
constexpr int kBarGap = 2;

// Split k uses index k; saveSettings also writes the height field under index kSplitCount.
std::string percentKey(int k) { return "LYCOLOR_PETCENT_" + std::to_string(k); }
std::string highestKey(int k) { return "LYCOLOR_PETCENT_MAX" + std::to_string(k); }
std::string lowestKey(int k) { return "LYCOLOR_PETCENT_MIN" + std::to_string(k); }

std::string oneDecimal(double value) { return base::formatFixed(static_cast<float>(value), 1); }

// A field's number as the C library's atof reads it: 0 for an empty or malformed text.
double fieldNumber(const std::string& text) { return base::parseFieldNumber(text).value_or(0.0f); }

std::optional<engine::Color3B> storedColour(engine::PreferenceStore& store, const std::string& key)
{
    const std::vector<unsigned char> bytes = store.getData(key);
    if (bytes.size() != kColourBytes)
        return std::nullopt;
    return engine::Color3B(bytes[0], bytes[1], bytes[2]);
}

std::vector<unsigned char> colourBytes(const engine::Color3B& colour) { return {colour.r, colour.g, colour.b}; }

int32_t readInt32(const unsigned char* bytes)
{
    // Little-endian: bytes {1, 0, 0, 0} read as 1, the order appendInt32 writes.
    return int32_t(uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24);
}

void appendInt32(std::vector<unsigned char>& bytes, int32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<unsigned char>(uint32_t(value) >> shift));
}

// Any value other than kLeft becomes kRight, so stray table or stored values fall back to the
// right extruder.
int32_t extruderFlag(int32_t value) { return value == LayerColorBands::kLeft ? LayerColorBands::kLeft : LayerColorBands::kRight; }

// The bands each of the presets 1 to 3 shows, bottom to top.
std::vector<int> bandsOfPreset(int mode)
{
    switch (mode) {
    case 1: return {0, 9};
    case 2: return {0, 1, 9};
    case 3: return {0, 1};
    default: return {};
    }
}

} // namespace

// With an empty height text, the height falls back to 5 mm whenever the table has no positive,
// finite height.
LayerColorBands::LayerColorBands(const LayerColorTable& table, engine::PreferenceStore& store)
    : _height(colourBandModelHeight(table.modelHeight, "")),
      _left(storedColour(store, kLeftKey).value_or(table.leftColour)),
      _right(storedColour(store, kRightKey).value_or(table.rightColour))
{
    // Table flags are taken first; loadSettings may then replace them from the store and choose
    // the mode.
    for (int i = 0; i < kBandCount; ++i)
        _extruders[i] = extruderFlag(table.extruder[i]);
    loadSettings(store);
}

engine::Color3B LayerColorBands::bandColour(int band) const { return extruderColour(_extruders[band]); }

std::string LayerColorBands::heightText() const { return oneDecimal(_height); }

bool LayerColorBands::bandVisible(int band) const
{
    // Mode 0 shows only band 9 and mode 4 shows every band; modes 1 to 3 show their preset's
    // bands.
    if (_mode == 0)
        return band == 9;
    if (_mode == 4)
        return true;
    const std::vector<int> bands = bandsOfPreset(_mode);
    return std::find(bands.begin(), bands.end(), band) != bands.end();
}

bool LayerColorBands::splitVisible(int k) const { return k >= 0 && k < usedSplitCount(); }

int LayerColorBands::usedSplitCount() const
{
    // Splits in use: none in mode 0, one in mode 1, two in modes 2 and 3, all in mode 4;
    // splitVisible relies on this.
    switch (_mode) {
    case 1: return 1;
    case 2:
    case 3: return 2;
    case 4: return kSplitCount;
    default: return 0;
    }
}

LayerColorBands::Preset LayerColorBands::presetOf(int mode)
{
    Preset preset;
    // Values are percentages of the model height; each split gets a starting value and the range
    // it may move in.
    auto set = [&preset](int k, float value, float lowest, float highest) {
        preset.values[k] = value;
        preset.lowest[k] = lowest;
        preset.highest[k] = highest;
    };
    switch (mode) {
    case 1: set(0, 50, 1, 99); break;
    case 2:
        set(0, 10, 1, 19);
        set(1, 90, 20, 99);
        break;
    case 3:
        set(0, 10, 1, 19);
        set(1, 20, 20, 50);
        break;
    case 4:
        for (int k = 0; k < kSplitCount; ++k)
            set(k, 10.0f * float(k + 1), 10.0f * float(k + 1) - 9.0f, 10.0f * float(k + 1) + 9.0f);
        break;
    default: break;
    }
    return preset;
}

void LayerColorBands::loadSettings(engine::PreferenceStore& store)
{
    const std::vector<unsigned char> extruders = store.getData(kExtruderKey);
    // Extruder flags are only replaced when exactly one four-byte value per band is stored.
    if (extruders.size() == kExtruderBytes)
        for (int i = 0; i < kBandCount; ++i)
            _extruders[i] = extruderFlag(readInt32(extruders.data() + 4 * i));

    const int stored = store.getInt(kModeKey, -1);
    // A missing mode reads as -1; it and any out-of-range value fall back to mode 0 through
    // chooseMode.
    if (stored < 0 || stored >= kModeCount) {
        chooseMode(0);
        return;
    }
    Preset preset;
    // Missing entries default to value 0 with range 0 to 100 %.
    for (int k = 0; k < kBandCount; ++k) {
        preset.values[k] = store.getFloat(percentKey(k), 0.0f);
        preset.highest[k] = store.getFloat(highestKey(k), 100.0f);
        preset.lowest[k] = store.getFloat(lowestKey(k), 0.0f);
    }
    applyPreset(stored, preset);
}

void LayerColorBands::chooseMode(int mode)
{
    // Reselecting the current mode or an out-of-range one changes nothing, so splits and extruder
    // choices survive.
    if (mode == _mode || mode < 0 || mode >= kModeCount)
        return;
    // Only a mode chosen here resets the bands for free mode; loadSettings goes straight to
    // applyPreset, so stored flags survive there.
    if (mode == 4)
        _extruders.fill(kRight);
    applyPreset(mode, presetOf(mode));
}

void LayerColorBands::applyPreset(int mode, const Preset& preset)
{
    _mode = mode;
    // Links between bands are cleared on every mode change.
    _linked.fill(false);
    if (mode == 0) {
        _extruders.fill(kRight);
    } else if (mode == 4) {
        applyFreeBands(preset);
    } else {
        applyBandPreset(preset);
    }
    // Mode 3 starts with band 1 selected, and all other modes with band 9.
    _selectedBand = mode == 3 ? 1 : 9;
}

void LayerColorBands::applyBandPreset(const Preset& preset)
{
    // The first kSplitCount bands go to the right extruder, then the preset's bands alternate from
    // right: mode 2's bands 0, 1, 9 become right, left, right.
    std::fill(_extruders.begin(), _extruders.begin() + kSplitCount, kRight);
    const std::vector<int> bands = bandsOfPreset(_mode);
    // The bottom band is right, the bands above it alternate.
    for (std::size_t n = 0; n < bands.size(); ++n)
        _extruders[bands[n]] = (n % 2 == 1) ? kLeft : kRight;
    const int used = usedSplitCount();
    // Every used split gets its preset range before any value is set. Values go in only afterwards
    // because setSplitValue's onSplitChanged re-ranges the other split from that split's current
    // value.
    for (int k = 0; k < used; ++k) {
        setRange(k, millimetres(preset.lowest[k]), millimetres(preset.highest[k]));
        _splits[k].text = oneDecimal(millimetres(preset.values[k]));
    }
    for (int k = 0; k < used; ++k)
        setSplitValue(k, millimetres(preset.values[k]));
}

void LayerColorBands::applyFreeBands(const Preset& preset)
{
    for (int k = 0; k < kSplitCount; ++k) {
        BandSplit& split = _splits[k];
        split.lowest = millimetres(preset.lowest[k]);
        split.highest = millimetres(preset.highest[k]);
        // Values are clamped to their own range only; neighbour ranges are not adjusted here.
        split.value = std::max(split.lowest, std::min(millimetres(preset.values[k]), split.highest));
        split.text = oneDecimal(split.value);
    }
}

void LayerColorBands::setSplitValue(int k, double millimetres)
{
    BandSplit& split = _splits[k];
    // Clamps into the split's range: a range of 5 to 95 mm and 120 entered give 95.
    split.value = std::max(split.lowest, std::min(millimetres, split.highest));
    onSplitChanged(k);
}

void LayerColorBands::onSplitChanged(int k)
{
    _splits[k].text = oneDecimal(_splits[k].value);
    // Mode 2 keeps the two splits at least 1 % apart and within 1 to 99 %. At height 100 mm with
    // splits at 10 and 90 %, split 0 may range from 1 to 89 mm and split 1 from 11 to 99 mm.
    if (_mode == 2) {
        const double first = percentOf(0);
        const double second = percentOf(1);
        setRange(0, millimetres(1), millimetres(second - 1));
        setRange(1, millimetres(first + 1), millimetres(99));
        _splits[1].text = oneDecimal(_splits[1].value);
    } else if (_mode == 3 && k == 0) {
        // Split 1 must start above split 0, but never below 20 % or above 49 %: split 0 at 30 %
        // gives 31 %, at 10 % gives 20 %, and at 60 % gives 49 %.
        const double next = percentOf(0) + 1;
        const double lowest = next < 19 ? 20 : (next < 49 ? next : 49);
        setRange(1, millimetres(lowest), _splits[1].highest);
    } else if (_mode == 3 && k == 1) {
        const double second = percentOf(1);
        // Split 0 may reach 1 % below split 1, and its top is never lower than 19 %.
        setRange(0, _splits[0].lowest, millimetres(second > 20 ? second - 1 : 19));
    } else if (_mode == 4) {
        followNeighbours(k);
        for (BandSplit& split : _splits)
            split.text = oneDecimal(split.value);
    }
}

// Neighbouring free splits stay at least 1 % of the height apart.
void LayerColorBands::followNeighbours(int k)
{
    const double own = percentOf(k);
    // At 50 mm height with split k at 20 % and split k+1 at 30 %, split k may rise to 29 % (14.5
    // mm) and split k+1 may fall to 21 % (10.5 mm).
    if (k < kSplitCount - 1) {
        setRange(k, _splits[k].lowest, millimetres(percentOf(k + 1) - 1));
        setRange(k + 1, millimetres(own + 1), _splits[k + 1].highest);
    }
    if (k > 0) {
        setRange(k, millimetres(percentOf(k - 1) + 1), _splits[k].highest);
        setRange(k - 1, _splits[k - 1].lowest, millimetres(own - 1));
    }
}

// A new range keeps the value inside it; a value that moves shows its new place.
void LayerColorBands::setRange(int k, double lowest, double highest)
{
    BandSplit& split = _splits[k];
    split.lowest = lowest;
    split.highest = highest;
    const double clamped = std::max(lowest, std::min(split.value, highest));
    // The text is rewritten only when the value moves, so text already inside the range stays as
    // entered.
    if (clamped != split.value) {
        split.value = clamped;
        split.text = oneDecimal(clamped);
    }
}

// Returns the texts to show, in order. An empty field shows the current value truncated to whole
// units without changing it.
std::vector<std::string> LayerColorBands::enterSplitText(int k, const std::string& text)
{
    BandSplit& split = _splits[k];
    if (text.empty()) {
        split.text = std::to_string(static_cast<int>(std::trunc(split.value)));
        return {split.text};
    }
    std::vector<std::string> shown;
    double typed = fieldNumber(text);
    // NaN fails both comparisons, so it is tested on its own and replaced by the lowest value.
    if (typed < split.lowest || typed > split.highest || std::isnan(typed)) {
        // Out-of-range input shows the clamped whole number first, then setSplitValue's
        // one-decimal text: with range 1 to 99 and "150" typed, the list is "99", "99.0".
        typed = std::isnan(typed) ? split.lowest : std::max(split.lowest, std::min(typed, split.highest));
        split.text = std::to_string(static_cast<int>(std::trunc(typed)));
        shown.push_back(split.text);
    }
    setSplitValue(k, typed);
    shown.push_back(_splits[k].text);
    return shown;
}

void LayerColorBands::leaveSplitField(int k, const std::string& text)
{
    BandSplit& split = _splits[k];
    const double typed = fieldNumber(text);
    // The negated range test also rejects NaN; rejected or empty text reverts the field to the
    // current value.
    if (text.empty() || !(typed >= split.lowest && typed <= split.highest))
        split.text = oneDecimal(split.value);
    else
        setSplitValue(k, typed);
}

void LayerColorBands::toggleBand(int band)
{
    _selectedBand = band;
    // In free mode a linked band carries every other linked band to its new extruder.
    const int32_t extruder = _extruders[band] == kLeft ? kRight : kLeft;
    _extruders[band] = extruder;
    if (_mode == 4 && _linked[band])
        for (int i = 0; i < kBandCount; ++i)
            if (_linked[i])
                _extruders[i] = extruder;
}

void LayerColorBands::setExtruderColour(int extruder, const engine::Color3B& colour)
{
    (extruder == kLeft ? _left : _right) = colour;
}

// percentOf and millimetres are inverses: at 80 mm height, 20 mm is 25 %.
double LayerColorBands::percentOf(int k) const { return _splits[k].value * 100.0 / _height; }

double LayerColorBands::millimetres(double percent) const { return percent * _height / 100.0; }

double LayerColorBands::fieldPercent(const std::string& text) const
{
    // An empty field maps to -1 rather than to a percentage.
    return text.empty() ? -1.0 : fieldNumber(text) * 100.0 / _height;
}

LayerColorTable LayerColorBands::resultTable() const
{
    LayerColorTable table;
    table.leftColour = _left;
    table.rightColour = _right;
    // Each table entry holds the fraction of the height up to which it applies, plus the extruder
    // and colour of the band it draws.
    auto put = [&](int i, float fraction, int band) {
        table.fraction[i] = fraction;
        table.extruder[i] = _extruders[band];
        table.colour[i] = engine::Color4F(bandColour(band));
    };
    auto share = [&](int k) { return static_cast<float>(percentOf(k) / 100.0); };

    switch (_mode) {
    case 1:
        // Mode 1 keeps band 0 up to split 0 and band 9 above it, with the remaining entries at
        // full height.
        table.mode = 1;
        put(0, share(0), 0);
        for (int i = 1; i < kBandCount; ++i)
            put(i, 1.0f, 9);
        break;
    case 2:
    case 3:
        // Modes 2 and 3 both give table mode 2; modes 0 and 4 give table mode 0.
        table.mode = 2;
        put(0, share(0), 0);
        put(1, share(1), 1);
        if (_mode == 2) {
            for (int i = 2; i < kBandCount; ++i)
                put(i, 1.0f, 9);
            break;
        }
        {
            // Stripes of the first two widths repeat up to the top.
            const float first = static_cast<float>(_splits[0].value) * 100.0f / _height;
            const float second = static_cast<float>(_splits[1].value) * 100.0f / _height - first;
            // Tops are truncated to whole percent and capped at 100. At 100 mm with splits at 10
            // and 25 mm, stripes of 10 and 15 end at 35, 50, 60, 75, 85 and 100, then stay at 100.
            int top = static_cast<int>(first + second);
            for (int i = 2; i < kBandCount; ++i) {
                const bool even = i % 2 == 0;
                top = std::min(static_cast<int>(static_cast<float>(top) + (even ? first : second)), 100);
                put(i, static_cast<float>(top) / 100.0f, even ? 0 : 1);
            }
        }
        break;
    case 4:
        table.mode = 0;
        // Free mode writes one entry per split and puts band 9 at full height.
        for (int k = 0; k < kSplitCount; ++k)
            put(k, share(k), k);
        put(9, 1.0f, 9);
        break;
    default:
        table.mode = 0;
        for (int i = 0; i < kBandCount; ++i)
            put(i, 1.0f, 9);
        break;
    }
    return table;
}

void LayerColorBands::saveSettings(engine::PreferenceStore& store) const
{
    store.setInt(kModeKey, _mode);
    store.setData(kLeftKey, colourBytes(_left));
    store.setData(kRightKey, colourBytes(_right));
    std::vector<unsigned char> extruders;
    for (int32_t extruder : _extruders)
        appendInt32(extruders, extruder);
    store.setData(kExtruderKey, extruders);
    for (int k = 0; k < kSplitCount; ++k) {
        // Percentages come from the field texts, not the values, so an empty field is stored as
        // -1.
        store.setFloat(percentKey(k), static_cast<float>(fieldPercent(_splits[k].text)));
        store.setFloat(highestKey(k), static_cast<float>(_splits[k].highest * 100.0 / _height));
        store.setFloat(lowestKey(k), static_cast<float>(_splits[k].lowest * 100.0 / _height));
    }
    // The height field has no range of its own.
    store.setFloat(percentKey(kSplitCount), static_cast<float>(fieldPercent(heightText())));
    store.setFloat(highestKey(kSplitCount), 100.0f);
    store.setFloat(lowestKey(kSplitCount), 0.0f);
}

std::array<BandBar, LayerColorBands::kBandCount> LayerColorBands::barLayout(int h) const
{
    std::array<BandBar, kBandCount> bars{};
    if (_mode == 0) {
        bars[9] = {true, 0.0f, float(h)};
    } else if (_mode == 4) {
        for (int i = 0; i < kBandCount; ++i)
            bars[i] = {true, float(i * (h / 10)), float(h / 10)};
    } else {
        float bottom = 0.0f;
        double below = 0.0;
        const std::vector<int> bands = bandsOfPreset(_mode);
        for (std::size_t n = 0; n < bands.size(); ++n) {
            // Preset bars stack from the bottom, each as tall as its share of the height, with
            // kBarGap between them. With h = 200, mode 1 and the split at 50 %, band 0 starts at 0
            // with height 100 and band 9 starts at 102 with height 100.
            const double top = n < std::size_t(usedSplitCount()) ? percentOf(int(n)) : 100.0;
            const float height = static_cast<float>((top - below) * h / 100.0);
            bars[bands[n]] = {true, bottom, height};
            bottom += height + kBarGap;
            below = top;
        }
    }
    return bars;
}

float colourBandModelHeight(std::optional<float> selectedLetterHeight, const std::string& heightFieldText)
{
    // A positive, finite selected height wins. Otherwise the typed text is clamped to 5 to 100 mm:
    // empty, malformed or too-small text gives 5, and "250" gives 100.
    if (selectedLetterHeight && *selectedLetterHeight > 0.0f && std::isfinite(*selectedLetterHeight))
        return *selectedLetterHeight;
    const double typed = fieldNumber(heightFieldText);
    if (!(typed >= kLowestFallbackHeight))
        return kLowestFallbackHeight;
    return static_cast<float>(std::min<double>(typed, kHighestFallbackHeight));
}

engine::Color3B colourFromFields(const std::string& red, const std::string& green, const std::string& blue)
{
    auto channel = [](const std::string& text) {
        // Each channel is truncated and clamped to 0 to 255: "300" gives 255, "-4" gives 0, and
        // "12.9" gives 12.
        const double value = std::trunc(fieldNumber(text));
        return static_cast<uint8_t>(std::max(0.0, std::min(value, 255.0)));
    };
    return engine::Color3B(channel(red), channel(green), channel(blue));
}

} // namespace editor
