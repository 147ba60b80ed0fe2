#pragma once

#include <QString>

#include <string>
#include <vector>

class QListWidget;
class QWidget;

namespace print {

// Height of a row of the printer panel's lists, in design pixels.
constexpr int PANEL_ROW_HEIGHT = 32;
// Item roles of the column texts the rows' delegate draws: PANEL_TEXT_ROLE + column.
constexpr int PANEL_TEXT_ROLE = Qt::UserRole + 10;

// One row of a printer panel list: its column texts and whether it is the selected row.
struct PanelListRow {
    std::vector<std::string> texts;
    bool selected = false;

    bool operator==(const PanelListRow&) const = default;
};

// A list of the printer panel on a list widget: a header row (row 0) and one row per record. Rows are
// plain items whose column texts a delegate draws as plain text at the columns' x positions, on the
// template's colour (header), white, or the selection's colour. Showing rows touches only the rows whose
// texts or selection changed, adds or removes rows at the end, and leaves the others as they are.
class PanelList {
public:
    // `columns`: x of each column in the row; the font sizes of the header and of the rows, in pixels.
    PanelList(QListWidget* view, std::vector<int> columns, int headerFontSize, int rowFontSize);
    PanelList(const PanelList&) = delete;
    PanelList& operator=(const PanelList&) = delete;

    void setHeader(const std::vector<std::string>& texts);
    void showRows(const std::vector<PanelListRow>& rows);

    // A widget over one row (the job list's buttons) in place of the one there was; -1 removes it.
    void setRowWidget(int row, QWidget* widget);
    int rowWidgetRow() const { return _widgetRow; }

private:
    void fill(int row, const PanelListRow& content);

    QListWidget* _view;
    int _rowFontSize;
    // What each record row shows now, rows 1 onwards.
    std::vector<PanelListRow> _shown;
    int _widgetRow = -1;
};

} // namespace print
