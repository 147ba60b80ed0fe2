/*
 * Handles the outline tools used before letters exist: the size slider, the size fields, mirroring
 * and typed text. The outlines stay unscaled in the document. Each command changes
 * document.outlineScale or the outline sets and redraws the working outlines through the view at
 * the current scale. Commands that keep a change record an undo step stored with the move tool.
 * The bounds are the scene's unscaled bounds, shared by reference, and textDialogClosed is the
 * only method here that recomputes them.
 */
#include "editor/commands/OutlineCommands.h"

#include "base/FieldText.h"
#include "base/Numbers.h"

#include "app/AppDocument.h"
#include "base/LanguageTable.h"
#include "editor/dialogs/TextDialogRules.h"
#include "editor/view/TransformModes.h"
#include "geometry/builder/CutOutlines.h"
#include "import/TextOutline.h"

#include <algorithm>

namespace editor {
namespace {

constexpr int kSizeDecimals = 3;

// Scaled copies are returned, so the document's outlines keep their unscaled coordinates.
ContourSet scaledCopy(const ContourSet& polylines, float scale)
{
    ContourSet scaled = polylines;
    for (std::vector<engine::Vec2>& polyline : scaled)
        for (engine::Vec2& point : polyline)
            point *= scale;
    return scaled;
}

float widthOf(const engine::Vec4& bounds) { return bounds.z - bounds.x; }
float heightOf(const engine::Vec4& bounds) { return bounds.w - bounds.y; }

} // namespace

float sliderPositionToScale(int position)
{
    // Below 50 the scale rises linearly from 0.01 toward 1: position 25 gives 25*0.99/50+0.01 =
    // 0.505.
    if (position < 50)
        return float(position) * 0.99f / 50.0f + 0.01f;
    if (position == 50)
        return 1.0f;
    // Above 50 the scale rises linearly to 100: position 75 gives 25*99/50+1 = 50.5.
    return float(position - 50) * 99.0f / 50.0f + 1.0f;
}

int scaleToSliderPosition(float scale)
{
    // This reverses the lower branch, and the cast truncates, so a result just under a whole
    // number drops to the one below.
    if (scale < 1.0f)
        return static_cast<int>((scale - 0.01f) * 50.0f / 0.99f);
    if (scale == 1.0f)
        return 50;
    // Scale 2 gives 1*50/99+50, about 50.5, which truncates to 50, so scales a little above 1
    // still show position 50.
    return static_cast<int>((scale - 1.0f) * 50.0f / 99.0f + 50.0f);
}

OutlineCommands::OutlineCommands(AppDocument& document, engine::Vec4& outlineBounds, DesignView& view,
                                 UndoStepRecorder& recorder, engine::UserMessages& messages)
    : _document(document), _bounds(outlineBounds), _view(view), _recorder(recorder),
      _messages(messages)
{
}

void OutlineCommands::previewSlider(int position)
{
    const float scale = sliderPositionToScale(position);
    _view.drawOutlines(scaledCopy(_document.workingOutlines, scale));
    showSizesAt(scale);
}

void OutlineCommands::releaseSlider(int position)
{
    const float scale = sliderPositionToScale(position);
    // A release at the current scale records nothing.
    if (scale == _document.outlineScale)
        return;
    _document.outlineScale = scale;
    _recorder.recordOutlinesAndLetters({}, TOOL_MOVE);
}

void OutlineCommands::enterOutlineSize(OutlineSizeField field, const std::string& text)
{
    if (field == OutlineSizeField::None)
        return;
    // The extent comes from the unscaled bounds, so the typed size is absolute: the factor
    // replaces the outline scale and is not multiplied into it.
    const float width = widthOf(_bounds);
    const float height = heightOf(_bounds);
    const float extent = field == OutlineSizeField::Length ? width : height;
    const std::optional<float> typed = base::parseFieldNumber(text);
    // When the axis is degenerate or the text is no number, the fields are rewritten with the
    // current sizes and the typed text is discarded.
    if (extent <= MIN_EXTENT || !typed) {
        showSizesAt(_document.outlineScale);
        return;
    }
    float size = *typed;
    float factor = 1.0f;
    // The size is clamped to 0.01 to kMaxOutlineScale times the unscaled extent: for a width of
    // 20, typing 5000 becomes 2000, which gives factor 100.
    if (size != extent) {
        size = std::clamp(size, extent * 0.01f, extent * kMaxOutlineScale);
        factor = size / extent;
    }
    // The other field follows the bounds' aspect ratio: with width 20 and height 10, a typed
    // length of 40 shows 40.000 and 20.000.
    if (field == OutlineSizeField::Length)
        _view.showOutlineSize(base::formatFixed(size, kSizeDecimals), base::formatFixed(size * height / width, kSizeDecimals),
                              field);
    else
        _view.showOutlineSize(base::formatFixed(size * width / height, kSizeDecimals), base::formatFixed(size, kSizeDecimals),
                              field);
    // The scale, the slider and the undo step are updated even when the factor equals the old
    // scale.
    _document.outlineScale = factor;
    _view.setSliderPosition(scaleToSliderPosition(factor));
    _view.drawOutlines(scaledCopy(_document.workingOutlines, factor));
    _recorder.recordOutlinesAndLetters({}, TOOL_MOVE);
}

void OutlineCommands::mirror()
{
    // y + w is twice the horizontal centre line, so axis - y reflects about that line and leaves
    // the bounds unchanged: bounds with min y 2 and max y 8 give axis 10, and y = 2 becomes 8.
    const float axis = _bounds.y + _bounds.w;
    // The source paths are reflected in units 1000 times the working coordinates, with the scaled
    // axis truncated to an integer.
    const auto axisUnits = static_cast<ClipperLibX::cInt>(axis * 1000.0f);
    for (Paths& group : _document.sourceOutlines)
        for (Path& path : group) {
            for (IntPoint& point : path)
                point.Y = axisUnits - point.Y;
            // A reflection flips each path's winding, and reversing the point order restores it.
            std::reverse(path.begin(), path.end());
        }
    for (std::vector<engine::Vec2>& polyline : _document.workingOutlines) {
        for (engine::Vec2& point : polyline)
            point.y = axis - point.y;
        std::reverse(polyline.begin(), polyline.end());
    }
    // The outlines are redrawn at the current scale, because mirroring does not reset it.
    _view.drawOutlines(scaledCopy(_document.workingOutlines, _document.outlineScale));
    _recorder.recordOutlinesAndLetters({}, TOOL_MOVE);
}

void OutlineCommands::textDialogClosed(int buttonTag, const TextOutlineParams& params)
{
    if (buttonTag != TEXT_DIALOG_OK)
        return;
    TextOutline text;
    OutlineGroups groups;
    // A build with no groups counts as failed; the note about borrowed characters is worked out
    // either way, and on failure it is added to the error message.
    const bool built = text.build(params, groups) && !groups.empty();
    const std::string note = borrowedCharactersNote(text.borrowedCharacters());
    if (!built) {
        _messages.showMessage(getText("TIP_TIP"), getText("TEXT_OUTLINE_ERR") + (note.empty() ? "" : "\n" + note));
        return;
    }
    // The document's outlines are replaced only after a successful build, and the scale returns to
    // 1.
    _document.sourceOutlines = std::move(groups);
    _document.sourceCharacters = text.groupCharacters();
    text.takeContours(_document.workingOutlines);
    _document.outlineScale = 1.0f;
    _bounds = getPathsBounds(_document.workingOutlines);
    const bool valid = outlinesValid(_document.sourceOutlines);
    _view.setOutlineCommandsEnabled(true);
    _view.setOutlinesValid(valid);
    _view.updateOuterTopWidgets(valid);
    // No scaled copy is needed here, because the scale was just set to 1.
    _view.drawOutlines(_document.workingOutlines);
    showSizesAt(_document.outlineScale);
    _recorder.recordOutlinesAndLetters({}, TOOL_MOVE);
    // The borrowed-characters note is shown as its own message, after the step is recorded.
    if (!note.empty())
        _messages.showMessage(getText("TIP_TIP"), note);
}

void OutlineCommands::showSizesAt(float scale)
{
    _view.showOutlineSize(base::formatFixed(widthOf(_bounds) * scale, kSizeDecimals),
                          base::formatFixed(heightOf(_bounds) * scale, kSizeDecimals), OutlineSizeField::None);
}

} // namespace editor
