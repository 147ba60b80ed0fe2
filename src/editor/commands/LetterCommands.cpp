/*
 * Deletes the selected letter and applies typed model sizes. The commands change the document's
 * letter list, ask the letter view to show the result, and record undo steps. document.busy works
 * as a lock: deleteSelected sets it when the delete animation starts and returns early while it is
 * set, and sceneLeft clears it.
 */
#include "editor/commands/LetterCommands.h"

#include "base/FieldText.h"
#include "base/Numbers.h"

#include "app/AppDocument.h"

namespace editor {
namespace {

constexpr int kLetterSizeDecimals = 2;

float extentOf(const LetterModel& letter, int axis)
{
    const engine::Vec3 size = letter.body.getAABB().getSize();
    // Axis 0 picks x and axis 1 picks y of the letter body's bounding box; any other value picks
    // z.
    return axis == 0 ? size.x : axis == 1 ? size.y : size.z;
}

} // namespace

std::string limitSizeDecimals(const std::string& text)
{
    const std::size_t point = text.rfind('.');
    // Texts shorter than 2, texts without a point and texts with fewer than two digits after the
    // point come back unchanged: "12.3" stays as it is.
    if (text.size() < 2 || point == std::string::npos || text.size() - point - 1 < 2)
        return text;
    return text.substr(0, point + 3);
}

LetterCommands::LetterCommands(AppDocument& document, LetterView& view, UndoStepRecorder& recorder)
    : _document(document), _view(view), _recorder(recorder)
{
}

bool LetterCommands::isLetterIndex(int index) const
{
    return index >= 0 && std::size_t(index) < _document.letters.letters.size();
}

int LetterCommands::deleteSelected(int selectedIndex, int toolMode)
{
    if (_document.busy)
        return selectedIndex;
    if (!isLetterIndex(selectedIndex))
        return -1;
    std::vector<LetterModel>& letters = _document.letters.letters;
    // The letter is copied because its element is erased below, and the view still needs the
    // letter for the animation.
    const LetterModel letter = letters[std::size_t(selectedIndex)];
    // When the letter's sprite is not shown, the selection is kept and nothing changes.
    if (!_view.isLetterShown(letter.id))
        return selectedIndex;
    _view.detachGizmo(selectedIndex);
    _view.hideSizePanel();
    // busy is set before the erase, so a second delete during the animation returns early.
    _document.busy = true;
    letters.erase(letters.begin() + selectedIndex);
    _view.removeLetterAnimated(letter);
    _recorder.recordOutlinesAndLetters({}, toolMode);
    return -1;
}

bool LetterCommands::enterModelSize(int selectedIndex, int tag, const std::string& text, bool keepRatio)
{
    const std::optional<float> typed = base::parseFieldNumber(text);
    if (!isLetterIndex(selectedIndex) || tag < 0 || tag > 2 || !typed)
        return false;
    float size = *typed;
    // Sizes at or below the minimum, including 10 itself and negative values, become 10, and the
    // field is rewritten to show "10".
    if (size <= MIN_MODEL_SIZE) {
        size = MIN_MODEL_SIZE;
        _view.setModelSizeText(tag, base::formatFixed(MIN_MODEL_SIZE, 0));
    }
    LetterModel& letter = _document.letters.letters[std::size_t(selectedIndex)];
    const float extent = extentOf(letter, tag);
    // The typed size is compared with the extent as the field shows it, rounded to two decimals,
    // so an Enter on an unchanged value does not scale: an extent of 25.004 shows as "25.00", and
    // typing 25 does nothing.
    if (extent <= 0.0f || size == base::parseFieldNumber(base::formatFixed(extent, kLetterSizeDecimals)))
        return false;
    // Typing 50 for an x extent of 25 gives factor 2, so the scale is (2,2,2) with keepRatio and
    // (2,1,1) without.
    const float factor = size / extent;
    const float others = keepRatio ? factor : 1.0f;
    engine::Vec3 scale(others, others, others);
    (tag == 0 ? scale.x : tag == 1 ? scale.y : scale.z) = factor;
    engine::Mat4 matrix;
    engine::Mat4::createScale(scale, &matrix);
    letter.transformAroundCentre(matrix, true);
    _recorder.recordLetters(selectedIndex);
    _view.letterResized(letter);
    return true;
}

void LetterCommands::sceneLeft() { _document.busy = false; }

} // namespace editor
