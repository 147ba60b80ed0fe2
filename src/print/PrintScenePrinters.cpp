// The cloud printer panel of the print workspace: the printer list, the current printer's texts and job
// buttons and the job list. What it shows is the state of its PrinterPanel.
#include "print/PrintScene.h"

#include "print/PrintWorkspace.h"
#include "print/params/PrinterContext.h"
#include "print/printers/PanelList.h"
#include "print/printers/PrinterPanel.h"

#include "base/LanguageTable.h"
#include "cloud/AccountControls.h"
#include "engine/core/Director.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScreenFit.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace {

constexpr int PIN_TAG = 13;
constexpr int DELETE_TAG = 14;
constexpr int ROW_BUTTON_SIZE = 22;
const std::vector<int> PRINTER_COLUMNS{0, 120, 190, 275};
const std::vector<int> JOB_COLUMNS{0, 120, 180};
constexpr int PIN_X = 270;
constexpr int DELETE_X = 295;
// The dynamic property holding `stopButton`'s state: "pause" or "start".
constexpr const char* STOP_STATE_PROPERTY = "state";

// Rows are made after the layout was fitted to the screen: their design pixels are scaled here.
using engine::toWindowPixels;

QPushButton* makeRowButton(QWidget* row, const char* text, int tag, int x, bool shown)
{
    auto* button = new QPushButton(QString::fromUtf8(text), row);
    engine::setTag(button, tag);
    button->setGeometry(toWindowPixels(x), toWindowPixels((print::PANEL_ROW_HEIGHT - ROW_BUTTON_SIZE) / 2),
                        toWindowPixels(ROW_BUTTON_SIZE), toWindowPixels(ROW_BUTTON_SIZE));
    button->setVisible(shown);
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
    _printerList = std::make_unique<print::PanelList>(_printerListView, PRINTER_COLUMNS, 15, 15);
    _printerList->setHeader({getText("PRINT_DETAIL_NAME"), getText("PRINT_DETAIL_ST"), getText("PRINT_DETAIL_TASK"),
                             getText("PRINT_DETAIL_PROCESS")});
    _jobList = std::make_unique<print::PanelList>(_jobListView, JOB_COLUMNS, 16, 13);
    _jobList->setHeader({getText("PRINT_DETAIL_NAME"), getText("PRINT_DETAIL_ST"), getText("JOB_TIME")});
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
    const int selected = _printerPanel->selectedPrinterRow();
    std::vector<print::PanelListRow> rows;
    for (const print::PrinterRowTexts& texts : _printerPanel->printerRows())
        rows.push_back({{texts.name, texts.state, texts.jobs, texts.progress}, int(rows.size()) + 1 == selected});
    _printerList->showRows(rows);
}

void PrintScene::showJobList()
{
    _jobListView->setVisible(_printerPanel->jobListVisible());
    const std::vector<print::JobRow> jobs = _printerPanel->jobRows();
    std::vector<print::PanelListRow> rows;
    rows.reserve(jobs.size());
    for (const print::JobRow& job : jobs)
        rows.push_back({{job.texts.name, job.texts.state, job.texts.time}, job.selected});
    _jobList->showRows(rows);
    showJobButtons(jobs);
}

// The pin and delete buttons over the one row that shows any.
void PrintScene::showJobButtons(const std::vector<print::JobRow>& jobs)
{
    JobButtonsShown wanted;
    for (std::size_t i = 0; i < jobs.size(); ++i)
        if (jobs[i].showPin || jobs[i].showDelete)
            wanted = {int(i) + 1, jobs[i].showPin, jobs[i].showDelete};
    if (wanted == _jobButtonsShown && wanted.row == _jobList->rowWidgetRow())
        return;
    _jobButtonsShown = wanted;
    if (wanted.row < 1) {
        _jobList->setRowWidget(-1, nullptr);
        return;
    }
    auto* buttons = new QWidget;
    connect(makeRowButton(buttons, "\u2912", PIN_TAG, PIN_X, wanted.pin), &QPushButton::clicked, this,
            [this] { _printerPanel->pinSelectedJob(); });
    connect(makeRowButton(buttons, "\u2715", DELETE_TAG, DELETE_X, wanted.remove), &QPushButton::clicked, this,
            [this] { _printerPanel->deleteSelectedJob(); });
    _jobList->setRowWidget(wanted.row, buttons);
}

void PrintScene::onPrinterRowClicked(int row)
{
    _printerPanel->selectPrinterRow(row);
    showPrinterRows();
}

void PrintScene::onJobRowClicked(int row) { _printerPanel->selectJobRow(row); }
