/*
 * Builds a typed text into new outline sets, so the caller's document stays untouched when the
 * build fails; the second overload also tells the user about the failure.
 */
#include "editor/TextOutlineBuild.h"

#include "app/LanguageTable.h"
#include "import/TextOutline.h"

namespace editor {

std::optional<TextOutlines> buildTextOutlines(const TextOutlineParams& params)
{
    TextOutline text;
    TextOutlines outlines;
    // A build that succeeds but yields no source outline group counts as a failure too.
    if (!text.build(params, outlines.source) || outlines.source.empty())
        return std::nullopt;
    // The contours are taken only after a successful build, and they go into the result rather
    // than into any document.
    text.takeContours(outlines.working);
    return outlines;
}

std::optional<TextOutlines> buildTextOutlines(const TextOutlineParams& params, UserMessages& messages)
{
    std::optional<TextOutlines> outlines = buildTextOutlines(params);
    if (!outlines)
        messages.showMessage(getText("TIP_WARNING"), getText("TEXTDLG_FAIL"));
    return outlines;
}

} // namespace editor
