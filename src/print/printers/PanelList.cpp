/*
 * Shows one printer-panel list on a `QListWidget`. Item 0 is a header, and record row i is item i,
 * mirrored by `_shown[i - 1]`. A delegate paints each item's background and then its column texts,
 * which are stored under roles `PANEL_TEXT_ROLE + column`, inside column spans scaled to window
 * pixels. `showRows` compares against `_shown`: it deletes surplus items from the end, refills the
 * rows that differ, and appends new items. A single row can carry a widget; when that row is
 * removed the row number is forgotten.
 */
#include "print/printers/PanelList.h"

#include "engine/ui/ScreenFit.h"

#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>

#include <algorithm>

namespace print {

namespace {

// Design width of a row; the last column runs up to it.
constexpr int ROW_WIDTH = 400;

// The background colours of the header, of plain rows and of the selected row; one text colour
// serves all rows.
const QColor HEADER_COLOUR(240, 240, 240);
const QColor ROW_COLOUR(255, 255, 255);
const QColor SELECTED_COLOUR(227, 242, 255);
const QColor TEXT_COLOUR(102, 102, 102);

// Lists are made after the layout was fitted to the screen: their design pixels are scaled here.
using engine::toWindowPixels;

// Draws a row: its background, then each column's text in one line, elided at the column's width.
class PanelRowDelegate final : public QStyledItemDelegate {
public:
    PanelRowDelegate(std::vector<int> columns, QObject* parent)
        : QStyledItemDelegate(parent), _columns(std::move(columns))
    {
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Saved and restored so the font and pen set here do not carry over to the next item.
        painter->save();
        painter->fillRect(option.rect, index.data(Qt::BackgroundRole).value<QColor>());
        painter->setFont(index.data(Qt::FontRole).value<QFont>());
        painter->setPen(TEXT_COLOUR);
        for (std::size_t column = 0; column < _columns.size(); ++column) {
            // A column spans from its own x to the next column's x, and the last one to
            // `ROW_WIDTH`; with columns {0, 120, 260}, the third spans 260 to 400, 140 design
            // pixels before scaling.
            const int left = toWindowPixels(_columns[column]);
            const int right = toWindowPixels(column + 1 < _columns.size() ? _columns[column + 1] : ROW_WIDTH);
            const QRect cell(option.rect.x() + left, option.rect.y(), right - left,
                             option.rect.height());
            painter->drawText(cell, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                              cellText(painter->fontMetrics(), index, column, cell.width()));
        }
        painter->restore();
    }

    // A column's text as drawn: cut with "…" where it would reach into the next column.
    static QString cellText(const QFontMetrics& metrics, const QModelIndex& index, std::size_t column, int width)
    {
        return metrics.elidedText(index.data(PANEL_TEXT_ROLE + int(column)).toString(), Qt::ElideRight, width);
    }

    // Every row has the same height and takes the width of the view.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        return {option.rect.width(), toWindowPixels(PANEL_ROW_HEIGHT)};
    }

private:
    std::vector<int> _columns;
};

QFont fontOfSize(const QListWidget* view, int pixels)
{
    QFont font = view->font();
    // At least 1, because scaling a small size can round down to 0, which is no valid pixel size
    // for a font.
    font.setPixelSize(std::max(1, toWindowPixels(pixels)));
    return font;
}

QListWidgetItem* addItem(QListWidget* view, const QFont& font, const QColor& background)
{
    auto* item = new QListWidgetItem(view);
    item->setSizeHint(QSize(view->width(), toWindowPixels(PANEL_ROW_HEIGHT)));
    item->setData(Qt::FontRole, font);
    item->setData(Qt::BackgroundRole, background);
    return item;
}

void setTexts(QListWidgetItem* item, const std::vector<std::string>& texts)
{
    for (std::size_t column = 0; column < texts.size(); ++column)
        item->setData(PANEL_TEXT_ROLE + int(column), QString::fromStdString(texts[column]));
}

} // namespace

PanelList::PanelList(QListWidget* view, std::vector<int> columns, int headerFontSize, int rowFontSize)
    : _view(view), _rowFontSize(rowFontSize)
{
    // Parented to the view, which owns it.
    _view->setItemDelegate(new PanelRowDelegate(std::move(columns), _view));
    _view->setUniformItemSizes(true);
    // Qt's selection is off; the selected row is shown only by the background colour `fill` sets.
    _view->setSelectionMode(QAbstractItemView::NoSelection);
    // Rows fit the list's width: nothing to scroll sideways to.
    _view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The header is created first, so it is always row 0.
    addItem(_view, fontOfSize(_view, headerFontSize), HEADER_COLOUR);
}

void PanelList::setHeader(const std::vector<std::string>& texts) { setTexts(_view->item(0), texts); }

void PanelList::showRows(const std::vector<PanelListRow>& rows)
{
    // The index `_shown.size()` is the last record item because of the header; going from 5 rows
    // to 3 removes items 5 and then 4.
    while (_shown.size() > rows.size()) {
        delete _view->takeItem(int(_shown.size()));
        _shown.pop_back();
    }
    // A widget row past the new count belonged to an item just deleted.
    if (_widgetRow > int(rows.size()))
        _widgetRow = -1;
    for (std::size_t i = 0; i < _shown.size(); ++i)
        if (!(_shown[i] == rows[i]))
            fill(int(i) + 1, rows[i]);
    const QFont font = fontOfSize(_view, _rowFontSize);
    while (_shown.size() < rows.size()) {
        addItem(_view, font, ROW_COLOUR);
        // Appended before `fill`, which writes `_shown[row - 1]`, and the new row's number is the
        // new size.
        _shown.emplace_back();
        fill(int(_shown.size()), rows[_shown.size() - 1]);
    }
}

void PanelList::fill(int row, const PanelListRow& content)
{
    QListWidgetItem* item = _view->item(row);
    setTexts(item, content.texts);
    item->setData(Qt::BackgroundRole, content.selected ? SELECTED_COLOUR : ROW_COLOUR);
    _shown[std::size_t(row) - 1] = content;
}

void PanelList::setRowWidget(int row, QWidget* widget)
{
    // Any previous widget comes off its row before another is set.
    if (_widgetRow > 0)
        _view->removeItemWidget(_view->item(_widgetRow));
    // A null widget clears the row number, which becomes -1.
    _widgetRow = widget ? row : -1;
    if (widget)
        _view->setItemWidget(_view->item(row), widget);
}

} // namespace print
