#pragma once

#include "engine/math/Color.h"
#include "engine/platform/DesktopPorts.h"
#include "geometry/LayerColorTable.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace editor {

// One split between two bands: the top of band k and the bottom of band k + 1, in millimetres of the
// letter height, with the text its field shows.
struct BandSplit {
    double value = 0.0;
    double lowest = 0.0;
    double highest = 0.0;
    std::string text;
};

// Where a band's bar stands in the band panel (units of the panel, from its bottom).
struct BandBar {
    bool visible = false;
    float bottom = 0.0f;
    float height = 0.0f;
};

// The colour band dialog's choice: a preset (mode 0 one band, 1 two bands, 2 three bands, 3 stripes,
// 4 ten free bands), the split positions, each band's extruder and the two extruder colours. Opens from
// the editor's table and the stored "LYCOLOR_" keys, composes the table handed back on OK and stores itself.
class LayerColorBands {
public:
    static constexpr int kBandCount = COLOUR_BAND_COUNT;
    static constexpr int kSplitCount = COLOUR_BAND_COUNT - 1;
    static constexpr int kModeCount = 5;
    static constexpr int kLeft = 1;
    static constexpr int kRight = 0;

    // The table gives H (its model height, above 0), the extruders and colours; the store the last choice.
    LayerColorBands(const LayerColorTable& table, engine::PreferenceStore& store);

    int mode() const { return _mode; }
    float modelHeight() const { return _height; }
    int selectedBand() const { return _selectedBand; }
    int bandExtruder(int band) const { return _extruders[band]; }
    // A band is always shown in its extruder's colour.
    engine::Color3B bandColour(int band) const;
    engine::Color3B leftColour() const { return _left; }
    engine::Color3B rightColour() const { return _right; }
    engine::Color3B extruderColour(int extruder) const { return extruder == kLeft ? _left : _right; }
    const BandSplit& split(int k) const { return _splits[k]; }
    std::string heightText() const;

    bool bandVisible(int band) const;
    bool splitVisible(int k) const;
    bool checkVisible(int band) const { return _mode == 4 && band >= 0 && band < kBandCount; }
    bool bandLinked(int band) const { return _linked[band]; }
    void setBandLinked(int band, bool linked) { _linked[band] = linked; }

    // A mode button: the preset with its own splits and colours; nothing when it is the current mode.
    void chooseMode(int mode);
    // The split's stepper moved: clamped to its range, then the neighbours' ranges follow.
    void setSplitValue(int k, double millimetres);
    // Typing into a split field, before Enter or leaving it.
    void setSplitText(int k, const std::string& text) { _splits[k].text = text; }
    // Enter in a split field; the texts the field shows, in order.
    std::vector<std::string> enterSplitText(int k, const std::string& text);
    // The split field lost the focus with this text.
    void leaveSplitField(int k, const std::string& text);
    // A band bar clicked: it swaps extruder; in mode 4 every linked band follows a linked one.
    void toggleBand(int band);
    // The picker or the r, g, b fields chose a colour for an extruder.
    void setExtruderColour(int extruder, const engine::Color3B& colour);

    // The table handed back on OK.
    LayerColorTable resultTable() const;
    // Stores the choice under the "LYCOLOR_" keys (on OK only).
    void saveSettings(engine::PreferenceStore& store) const;

    // The bars in a panel whose usable height is h (mode 4 bars are one row high each).
    std::array<BandBar, kBandCount> barLayout(int h) const;

private:
    using Percentages = std::array<float, kBandCount>;
    struct Preset {
        Percentages values{};
        Percentages lowest{};
        Percentages highest{};
    };

    static Preset presetOf(int mode);
    void loadSettings(engine::PreferenceStore& store);
    void applyPreset(int mode, const Preset& preset);
    void applyBandPreset(const Preset& preset);
    void applyFreeBands(const Preset& preset);
    void onSplitChanged(int k);
    void followNeighbours(int k);
    void setRange(int k, double lowest, double highest);
    int usedSplitCount() const;
    double percentOf(int k) const;
    double millimetres(double percent) const;
    double fieldPercent(const std::string& text) const;

    float _height = 0.0f;
    int _mode = -1;
    int _selectedBand = -1;
    std::array<int32_t, kBandCount> _extruders{};
    std::array<bool, kBandCount> _linked{};
    std::array<BandSplit, kSplitCount> _splits{};
    engine::Color3B _left;
    engine::Color3B _right;
};

// H of the dialog: the selected letter's height when there is one above 0, else the number in the
// height field limited to 5 to 100 mm.
float colourBandModelHeight(std::optional<float> selectedLetterHeight, const std::string& heightFieldText);

// The three colour fields' numbers (an empty or bad field counts 0), each limited to 0 to 255.
engine::Color3B colourFromFields(const std::string& red, const std::string& green, const std::string& blue);

} // namespace editor
