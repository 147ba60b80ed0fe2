// The cloud printer panel of the print workspace: the printer list, the current printer's texts and job
// buttons and the job list. What it shows is the state of its PrinterPanel.
#include "print/PrintScene.h"

#include "print/PrintWorkspace.h"
#include "print/PrinterContext.h"
#include "print/PrinterPanel.h"

#include "base/LanguageTable.h"
#include "cloud/AccountControls.h"
#include "engine/core/Director.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScreenFit.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>

namespace {

constexpr int ROW_HEIGHT = 32;
constexpr int ROW_WIDTH = 400;
constexpr int TEXT_TAG = 10;
constexpr int PIN_TAG = 13;
constexpr int DELETE_TAG = 14;
constexpr int ROW_BUTTON_SIZE = 22;
const std::vector<int> PRINTER_COLUMNS{0, 120, 190, 275};
const std::vector<int> JOB_COLUMNS{0, 120, 180};
constexpr int PIN_X = 270;
constexpr int DELETE_X = 295;
// The dynamic property holding `stopButton`'s state: "pause" or "start".
constexpr const char* STOP_STATE_PROPERTY = "state";

const char* const TEMPLATE_COLOUR = "rgb(240, 240, 240)";
const char* const ROW_COLOUR = "rgb(255, 255, 255)";
const char* const SELECTED_COLOUR = "rgb(227, 242, 255)";

// Rows are made after the layout was fitted to the screen: their design pixels are scaled here.
int px(int designPixels) { return engine::toWindowPixels(float(designPixels)); }

void setBackground(QWidget* row, const char* colour)
{
    row->setStyleSheet(QString("QWidget#row { background-color: %1; } QLabel { color: rgb(102, 102, 102); }").arg(colour));
}

// A row of texts at the given x positions, tagged 10 + column, with the template's background.
QWidget* makeRow(const std::vector<int>& columns, int fontSize)
{
    auto* row = new QWidget;
    row->setObjectName("row");
    row->setAttribute(Qt::WA_StyledBackground);
    for (std::size_t column = 0; column < columns.size(); ++column) {
        auto* text = new QLabel(row);
        text->setObjectName(QString("text%1").arg(column));
        engine::setTag(text, TEXT_TAG + int(column));
        QFont font = text->font();
        font.setPixelSize(std::max(1, px(fontSize)));
        text->setFont(font);
        text->setAttribute(Qt::WA_TransparentForMouseEvents);
        const int right = column + 1 < columns.size() ? columns[column + 1] : ROW_WIDTH;
        text->setGeometry(px(columns[column]), 0, px(right) - px(columns[column]), px(ROW_HEIGHT));
    }
    setBackground(row, TEMPLATE_COLOUR);
    return row;
}

void addRow(QListWidget* list, QWidget* row)
{
    auto* item = new QListWidgetItem(list);
    item->setSizeHint(QSize(list->width(), px(ROW_HEIGHT)));
    list->setItemWidget(item, row);
}

QWidget* rowAt(QListWidget* list, int row) { return list->itemWidget(list->item(row)); }

void setRowTexts(QWidget* row, const std::vector<std::string>& texts)
{
    for (std::size_t column = 0; column < texts.size(); ++column)
        row->findChild<QLabel*>(QString("text%1").arg(column))->setText(QString::fromStdString(texts[column]));
}

// Keeps a header and `count` rows, refilling the rows there are and adding or removing the others.
template <typename MakeRow>
void keepRows(QListWidget* list, int count, MakeRow makeRow)
{
    while (list->count() > count + 1)
        delete list->takeItem(list->count() - 1);
    while (list->count() < count + 1)
        addRow(list, makeRow());
}

QPushButton* makeRowButton(QWidget* row, const char* text, int tag, int x)
{
    auto* button = new QPushButton(QString::fromUtf8(text), row);
    engine::setTag(button, tag);
    button->setGeometry(px(x), px((ROW_HEIGHT - ROW_BUTTON_SIZE) / 2), px(ROW_BUTTON_SIZE), px(ROW_BUTTON_SIZE));
    button->hide();
    return button;
}

} // namespace

// What the printer panel asks of the scene.
class PrintScene::PanelPorts final : public print::PrinterPanelHost {
public:
    explicit PanelPorts(PrintScene& scene) : _scene(scene) {}

    void showPrinters() override { _scene.showPrinterPanel(); }
    void showJobs() override { _scene.showJobList(); }
    void showMessage(const std::string& text) override { _scene.showMessageDlg(getText("TIP_TIP"), text); }
    void usePrinter(const s_printer_info* printer) override
    {
        if (printer)
            _scene._workspace->usePrinter(print::selectedPrinterContext(*printer));
        else
            _scene._workspace->dropPrinter();
        _scene.refreshView();
    }

private:
    PrintScene& _scene;
};

void PrintScene::setPrintBusy(bool busy)
{
    _workspace->setBusy(busy);
    _printerPanel->setBusy(busy);
}

void PrintScene::initPrinterPanel()
{
    auto* printer = engine::findWidget<QWidget>(_layoutRoot, "Panel_Printer");
    auto* current = engine::findWidget<QWidget>(printer, "Panel_CurPrinter");
    _printerListView = engine::findWidget<QListWidget>(printer, "ListPrinters");
    _jobListView = engine::findWidget<QListWidget>(printer, "ListJob");
    _stopButton = engine::findWidget<QPushButton>(current, "Button_Stop");
    _cancelJobButton = engine::findWidget<QPushButton>(current, "Button_Cancel");
    _jobButton = engine::findWidget<QPushButton>(current, "Button_Job");
    _currentPrinterTexts = {engine::findWidget<QLabel>(current, "Text_remainTime"),
                            engine::findWidget<QLabel>(current, "Text_ExtrueTmp"),
                            engine::findWidget<QLabel>(current, "Text_PlatTmp"),
                            engine::findWidget<QLabel>(current, "Text_JobID")};
    _panelPorts = std::make_unique<PanelPorts>(*this);
    _printerPanel = std::make_unique<print::PrinterPanel>(*_panelPorts, *engine::Director::getInstance()->getScheduler());
    initPanelLists();
    bindPanelButtons();
    showPrinterPanel();
    showJobList();
}

// Both lists start with their header row.
void PrintScene::initPanelLists()
{
    QWidget* printerHeader = makeRow(PRINTER_COLUMNS, 15);
    setRowTexts(printerHeader, {getText("PRINT_DETAIL_NAME"), getText("PRINT_DETAIL_ST"), getText("PRINT_DETAIL_TASK"),
                                getText("PRINT_DETAIL_PROCESS")});
    addRow(_printerListView, printerHeader);
    QWidget* jobHeader = makeRow(JOB_COLUMNS, 16);
    setRowTexts(jobHeader, {getText("PRINT_DETAIL_NAME"), getText("PRINT_DETAIL_ST"), getText("JOB_TIME")});
    addRow(_jobListView, jobHeader);
    // Rows fit the lists' width: nothing to scroll sideways to.
    for (QListWidget* list : {_printerListView, _jobListView}) {
        list->setSelectionMode(QAbstractItemView::NoSelection);
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
}

void PrintScene::bindPanelButtons()
{
    connect(_printerListView, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { onPrinterRowClicked(_printerListView->row(item)); });
    connect(_jobListView, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { onJobRowClicked(_jobListView->row(item)); });
    connect(_stopButton, &QPushButton::clicked, this, [this] { _printerPanel->onStopButton(); });
    connect(_cancelJobButton, &QPushButton::clicked, this, [this] { _printerPanel->onCancelButton(); });
    connect(_jobButton, &QPushButton::clicked, this, [this] { _printerPanel->toggleJobList(); });
}

// On every visit: the stored login decides whether the poll asks, and a logged-in visit asks at once.
void PrintScene::startPrinterPanel()
{
    const bool loggedIn = cloud::isLoggedIn();
    _printerPanel->setLoggedIn(loggedIn);
    _printerPanel->start();
    if (loggedIn)
        _printerPanel->requestPrinterList();
}

// --- What the panel shows ---

void PrintScene::showPrinterPanel()
{
    showPrinterRows();
    const print::CurrentPrinterTexts& texts = _printerPanel->panelTexts();
    const std::array<const std::string*, 4> values{&texts.remainTime, &texts.extruderTemp, &texts.platformTemp,
                                                   &texts.jobName};
    for (std::size_t i = 0; i < values.size(); ++i)
        _currentPrinterTexts[i]->setText(QString::fromStdString(*values[i]));
    const print::JobButtons& buttons = _printerPanel->jobButtons();
    const bool pause = buttons.stopName == print::STOP_BUTTON_PAUSE;
    _stopButton->setProperty(STOP_STATE_PROPERTY, QString::fromStdString(buttons.stopName));
    _stopButton->setText(QString::fromStdString(getText(pause ? "PAUSE" : "START")));
    _stopButton->setEnabled(buttons.stopEnabled);
    _cancelJobButton->setEnabled(buttons.cancelEnabled);
    _jobButton->setEnabled(_printerPanel->jobButtonEnabled());
    refreshButtons();
}

void PrintScene::showPrinterRows()
{
    const std::vector<print::PrinterRowTexts> rows = _printerPanel->printerRows();
    keepRows(_printerListView, int(rows.size()), [] { return makeRow(PRINTER_COLUMNS, 15); });
    const int selected = _printerPanel->selectedPrinterRow();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        QWidget* row = rowAt(_printerListView, int(i) + 1);
        setRowTexts(row, {rows[i].name, rows[i].state, rows[i].jobs, rows[i].progress});
        setBackground(row, int(i) + 1 == selected ? SELECTED_COLOUR : ROW_COLOUR);
    }
}

void PrintScene::showJobList()
{
    _jobListView->setVisible(_printerPanel->jobListVisible());
    const std::vector<print::JobRow> rows = _printerPanel->jobRows();
    keepRows(_jobListView, int(rows.size()), [this] {
        QWidget* row = makeRow(JOB_COLUMNS, 13);
        connect(makeRowButton(row, "\u2912", PIN_TAG, PIN_X), &QPushButton::clicked, this,
                [this] { _printerPanel->pinSelectedJob(); });
        connect(makeRowButton(row, "\u2715", DELETE_TAG, DELETE_X), &QPushButton::clicked, this,
                [this] { _printerPanel->deleteSelectedJob(); });
        return row;
    });
    for (std::size_t i = 0; i < rows.size(); ++i) {
        QWidget* row = rowAt(_jobListView, int(i) + 1);
        setRowTexts(row, {rows[i].texts.name, rows[i].texts.state, rows[i].texts.time});
        setBackground(row, rows[i].selected ? SELECTED_COLOUR : ROW_COLOUR);
        for (QPushButton* button : row->findChildren<QPushButton*>())
            button->setVisible(engine::getTag(button) == PIN_TAG ? rows[i].showPin : rows[i].showDelete);
    }
}

void PrintScene::onPrinterRowClicked(int row)
{
    _printerPanel->selectPrinterRow(row);
    showPrinterRows();
}

void PrintScene::onJobRowClicked(int row) { _printerPanel->selectJobRow(row); }
