#include "editor/TextOutlineBuild.h"

#include "import/TextOutline.h"

namespace editor {

std::optional<TextOutlines> buildTextOutlines(const TextOutlineParams& params)
{
    TextOutline text;
    TextOutlines outlines;
    if (!text.build(params, outlines.source) || outlines.source.empty())
        return std::nullopt;
    text.takeContours(outlines.working);
    return outlines;
}

} // namespace editor
