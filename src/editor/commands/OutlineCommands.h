#pragma once

#include "editor/DesignView.h"
#include "editor/files/DocumentChecks.h"
#include "editor/history/UndoStepRecorder.h"
#include "engine/platform/DesktopPorts.h"
#include "geometry/OutlinePaths.h"
#include "import/TextOutlineParams.h"

#include "engine/math/Vec4.h"

#include <string>

class AppDocument;

// The commands on the outlines before letters are built: the size slider, the two size fields, mirroring
// and typed text. The outlines stay unscaled in the document; the outline scale says how large they are
// drawn and built.
namespace editor {

// The outlines are sized up to this many times their size as made.
inline constexpr float kMaxOutlineScale = 100.0f;

// Slider position (percent, 0 to 100) to outline scale: 0.01 at 0, 1 at 50, 100 at 100.
float sliderPositionToScale(int position);
// Outline scale to slider position, truncated toward zero (so the scale 2 shows 50).
int scaleToSliderPosition(float scale);

class OutlineCommands {
public:
    // The tag of the text dialog's OK button.
    static constexpr int TEXT_DIALOG_OK = 1;
    // An outline extent at or below this cannot be sized.
    static constexpr float MIN_EXTENT = 1e-6f;

    // The outline scale is the document's; outlineBounds (min x, min y, max x, max y of the working
    // outlines, unscaled) are the editor scene's own.
    OutlineCommands(AppDocument& document, engine::Vec4& outlineBounds, DesignView& view, UndoStepRecorder& recorder,
                    engine::UserMessages& messages);

    // While the slider is dragged: the outlines and their sizes shown at the slider's scale, nothing kept.
    void previewSlider(int position);
    // Slider released: its scale becomes the outline scale with one step, unless the scale is already that.
    void releaseSlider(int position);
    // Enter in an outline size field: the typed size becomes the absolute size in that axis, the other
    // axis following, limited to 1/100 to 100 times the unscaled extent. Nothing without a field; an
    // extent too small to size or a text that is no number only writes the shown sizes back.
    void enterOutlineSize(OutlineSizeField field, const std::string& text);
    // Mirrors both outline sets about the horizontal centre line of the outline bounds; every path's
    // point order is reversed too, so outer contours stay counter-clockwise and holes clockwise.
    void mirror();
    // The text dialog closed with the button of this tag. For OK the text's outlines replace the document's
    // and the scale returns to 1; when the text gives no outline the user is told and nothing changes.
    void textDialogClosed(int buttonTag, const TextOutlineParams& params);

private:
    // The outline sizes at this scale in both fields.
    void showSizesAt(float scale);

    AppDocument& _document;
    engine::Vec4& _bounds;
    DesignView& _view;
    UndoStepRecorder& _recorder;
    engine::UserMessages& _messages;
};

} // namespace editor
