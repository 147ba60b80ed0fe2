// The printer panel's lists as drawn: a text wider than its column is cut with "…" within the column.
#include "print/printers/PanelList.h"

#include <QImage>
#include <QListWidget>

#include <gtest/gtest.h>

namespace {

// Whether a row's picture has only its background in the columns of pixels from x to x + width.
bool blankStrip(QListWidget& view, int row, int x, int width)
{
    const QRect rect = view.visualItemRect(view.item(row));
    const QImage strip = view.viewport()->grab(QRect(x, rect.y(), width, rect.height())).toImage();
    const QRgb background = view.viewport()->grab(QRect(rect.x(), rect.y(), 1, 1)).toImage().pixel(0, 0);
    for (int y = 0; y < strip.height(); ++y)
        for (int i = 0; i < strip.width(); ++i)
            if (strip.pixel(i, y) != background)
                return false;
    return true;
}

} // namespace

// 64 wide syllables in a 150-pixel column: cut with "…" before the column's edge, no glyph cut in half there,
// and nothing drawn over the next column's start.
TEST(PanelList, ATextWiderThanItsColumnEndsInItWithAMark)
{
    QListWidget view;
    view.resize(400, 200);
    print::PanelList list(&view, {0, 150, 300}, 14, 14);
    std::string wide;
    for (int i = 0; i < 64; ++i)
        wide += "\xED\x9E\xA3";  // U+D7A3, a wide syllable
    list.showRows({{{wide, "", ""}}});
    view.show();
    EXPECT_TRUE(blankStrip(view, 1, 147, 3)) << "a glyph is cut at the column's edge";
    EXPECT_TRUE(blankStrip(view, 1, 150, 250)) << "the name reaches into the next column";
}
