// The print workspace against a loopback service that reports hostile records: markup in every field is
// shown as text and nowhere read as markup, numbers out of their ranges show a dash, names lose line
// breaks and direction overrides, a list of 10,000 printers or jobs is cut to 1,000 with one notice and
// applied in place, and a printer change gives the plate the chosen printer's own volume and record.
// Fields beyond every bound (900,000 materials, extruder sizes of ±1e308 and -400, a 3 MB printer type,
// names of zero-width characters, numbers beyond their types, a registration code listed twice) reach the
// plate, the screen and the settings file bounded.
#include "support/CloudTestService.h"
#include "support/EditorFakes.h"
#include "support/SceneMessages.h"
#include "support/ShellTestSupport.h"

#include "base/LanguageTable.h"
#include "cloud/CloudMessages.h"
#include "cloud/RecordBounds.h"
#include "engine/core/Director.h"
#include "engine/core/Ref.h"
#include "engine/core/Scheduler.h"
#include "engine/ui/Layout.h"
#include "app/DropDownList.h"
#include "engine/platform/DesktopPorts.h"
#include "print/PrintScene.h"
#include "print/PrintWorkspace.h"
#include "print/params/PrintParaSettingDlg.h"
#include "print/plate/BuildVolume.h"
#include "print/printers/PanelList.h"
#include "print/printers/PrinterPanel.h"

#include <QApplication>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QFileInfo>
#include <QJsonArray>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>

#include <array>
#include <string>
#include <vector>

namespace {

const std::string ANN = "ann@example.com";
const QString BOLD = "<b>x</b>";
const QString IMAGE = "<img src=\"/usr/share/pixmaps/debian-logo.png\">";

// Every string member of a printer or a job set to `text`.
QJsonObject everyStringField(const QString& text, const std::vector<const char*>& names)
{
    QJsonObject object;
    for (const char* name : names)
        object.insert(name, text);
    return object;
}

// The string members other than ids: a record whose id is no id of the service is left out whole.
const std::vector<const char*> PRINTER_STRINGS{"PrinterName", "Measure", "PrinterType", "PrinterStatus",
                                               "JobStatus", "GcodeName", "FirstJobStatus"};
const std::vector<const char*> JOB_STRINGS{"ModelName", "JobStatus", "CreateTime"};

class PrintSceneHostileCloudTest : public cloudtest::CloudServiceTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(cloudtest::logInAsAnn());
        preferences().setBoolForKey("UserLogin", true);
    }
    void TearDown() override
    {
        delete dialog.data();
        print.reset();
        shelltest::runDeferredDeletes();
        engine::AutoreleasePool::getInstance().clear();
    }

    void build()
    {
        print.reset(PrintScene::create());
        ASSERT_TRUE(print);
        print->printerPanel().setLoggedIn(true);
    }
    // Runs the loop and the scheduler's list updates until the condition holds.
    template <typename Condition>
    bool settle(Condition condition)
    {
        return waitFor([&] {
            engine::Director::getInstance()->getScheduler()->update(0.0f);
            return condition();
        });
    }
    // A fresh printer list, shown.
    void showPrinters()
    {
        bool answered = false;
        print->printerPanel().requestPrinterList([&](const auto&) { answered = true; });
        ASSERT_TRUE(settle([&] { return answered; }));
        engine::Director::getInstance()->getScheduler()->update(0.0f);
    }
    void showJobs()
    {
        print->printerPanel().toggleJobList();
        ASSERT_TRUE(settle([&] {
            return print->printerPanel().jobQueue().registrationCode() == print->printerPanel().selectedRegistrationCode();
        }));
    }
    template <typename T>
    T* widget(const char* name) const
    {
        return engine::findWidget<T>(print.get(), name);
    }
    QString label(const char* name) const { return widget<QLabel>(name)->text(); }
    QListWidget* list(const char* name) const { return widget<QListWidget>(name); }
    QString rowText(const char* name, int row, int column) const
    {
        return list(name)->item(row)->data(print::PANEL_TEXT_ROLE + column).toString();
    }
    std::array<float, 3> plate() const
    {
        std::array<float, 3> size{};
        print->getPlateSize(size[0], size[1], size[2]);
        return size;
    }
    const print::PrinterContext& jobPrinter() const { return print->workspace().models().printer(); }
    void selectPrinterRow(int row)
    {
        print->printerPanel().selectPrinterRow(row);
        engine::Director::getInstance()->getScheduler()->update(0.0f);
    }

    testsupport::SceneMessages messagesShown;
    std::vector<std::string>& shownMessages = messagesShown.shown;
    std::unique_ptr<PrintScene> print;
    QPointer<PrintParaSettingDlg> dialog;
    testsupport::MemoryPreferences dialogStore;
};

// Labels that would read their text as markup, and widgets whose tool tip would be.
std::vector<std::string> richTextWidgets()
{
    std::vector<std::string> found;
    for (QWidget* widget : QApplication::allWidgets()) {
        auto* label = qobject_cast<QLabel*>(widget);
        if (label && label->textFormat() != Qt::PlainText && Qt::mightBeRichText(label->text()))
            found.push_back(label->objectName().toStdString() + ": " + label->text().toStdString());
        // A tooltip Qt takes for markup is fine only where it is a plain text escaped, shown as it is.
        const QString tip = widget->toolTip();
        const QString shown = QTextDocumentFragment::fromHtml(tip).toPlainText();
        if (Qt::mightBeRichText(tip) && tip != Qt::convertFromPlainText(shown, Qt::WhiteSpaceNormal))
            found.push_back(widget->objectName().toStdString() + " tool tip");
    }
    return found;
}

} // namespace

// Markup in every field of printers and jobs but their ids, and in the nick name, is shown as it is: by the
// printer and job rows, the current job, the welcome line and the parameter dialog's printer name.
TEST_F(PrintSceneHostileCloudTest, MarkupInEveryRecordFieldIsShownAsText)
{
    for (const QString& markup : {BOLD, IMAGE}) {
        SCOPED_TRACE(markup.toStdString());
        preferences().setStringForKey("NickName", markup.toStdString());
        fakecloud::FakePrinter& printer = service->addPrinter(ANN, "PRN001", "Shop");
        printer.overrides = everyStringField(markup, PRINTER_STRINGS);
        printer.overrides.insert("PrinterStatus", "busy");
        printer.overrides.insert("JobID", "J1");
        printer.overrides.insert("MaterialList", QJsonArray{markup});
        fakecloud::FakeJob job;
        job.id = "J1";
        job.overrides = everyStringField(markup, JOB_STRINGS);
        printer.jobs.push_back(job);
        build();
        showPrinters();
        showJobs();

        ASSERT_EQ(list("ListPrinters")->count(), 2);
        EXPECT_EQ(rowText("ListPrinters", 1, 0), markup);
        ASSERT_EQ(list("ListJob")->count(), 2);
        EXPECT_EQ(rowText("ListJob", 1, 0).toStdString(), print::shortenedName(markup.toStdString()));
        EXPECT_EQ(label("Text_JobID").toStdString(), print::shortenedName(markup.toStdString()));
        EXPECT_EQ(label("Text_Username").toStdString(), getText("WELCOME") + "," + markup.toStdString());
        for (QListWidget* view : {list("ListPrinters"), list("ListJob")})
            for (QLabel* text : view->findChildren<QLabel*>())
                ADD_FAILURE() << "a row holds a label: " << text->text().toStdString();

        print->printerPanel().selectJobRow(1);
        dialog = PrintParaSettingDlg::create(jobPrinter(), "/home/user/Sign.lmx", {}, dialogStore);
        ASSERT_TRUE(dialog);
        EXPECT_EQ(engine::findWidget<QLabel>(dialog.data(), "TextPrinterName")->text(), markup);
        EXPECT_EQ(richTextWidgets(), std::vector<std::string>{});

        delete dialog.data();
        print.reset();
        service->removePrinter(ANN, "PRN001");
    }
}

// Numbers out of their ranges show a dash in their own field; line breaks and direction overrides leave
// names, so a row stays one line and a name reads as it is stored.
TEST_F(PrintSceneHostileCloudTest, NumbersOutOfRangeAndDisguisedNamesOnThePanel)
{
    const std::string dash = cloud::NO_VALUE_TEXT;
    fakecloud::FakePrinter& printer = service->addPrinter(ANN, "PRN001", "Shop\nwith a break");
    printer.overrides = QJsonObject{{"PrinterStatus", "busy"}, {"JobID", "J1"}, {"PrintProgress", -5.0},
                                    {"JobsCount", 2147483647}, {"CurTemps", QJsonArray{2147483647, 0}},
                                    {"TargetTemps", QJsonArray{-2147483648LL, 0}}, {"PlatformCurTemp", 60},
                                    {"PlatformTargetTemp", 65}, {"Duration", 2147483647},
                                    {"GcodeName", QString::fromUtf8("\u202Eevil.exe\u202C txt")}};
    fakecloud::FakeJob job;
    job.id = "J2";
    job.modelName = "\xE2\x80\xAE" "gnp.exe";
    job.estimateTime = 1.0e12;
    printer.jobs.push_back(job);
    build();
    showPrinters();
    showJobs();

    EXPECT_EQ(rowText("ListPrinters", 1, 0), "Shopwith a break");
    EXPECT_EQ(rowText("ListPrinters", 1, 2).toStdString(), dash) << "job count";
    EXPECT_EQ(rowText("ListPrinters", 1, 3).toStdString(), dash) << "progress";
    EXPECT_EQ(label("Text_ExtrueTmp").toStdString(), dash + " / " + dash);
    EXPECT_EQ(label("Text_PlatTmp"), "60 / 65");
    EXPECT_EQ(label("Text_remainTime").toStdString(), dash);
    EXPECT_EQ(label("Text_JobID"), "evil.exe txt");
    EXPECT_EQ(rowText("ListJob", 1, 0), "gnp.exe");
    EXPECT_EQ(rowText("ListJob", 1, 2).toStdString(), dash);

    printer.overrides.insert("PrintProgress", 0.9);
    printer.overrides.insert("Duration", 90);
    showPrinters();
    EXPECT_EQ(rowText("ListPrinters", 1, 3), "90.0%");
    EXPECT_EQ(label("Text_remainTime"), "1:30");
}

// 2,500 printers and 2,500 jobs: the first 1,000 of each are shown, with one notice each however often
// the list comes; rows are refilled in place, not made anew.
TEST_F(PrintSceneHostileCloudTest, LongListsAreCutToAThousandWithOneNotice)
{
    constexpr int COUNT = 2500;
    for (int i = 0; i < COUNT; ++i)
        service->addPrinter(ANN, "PRN" + std::to_string(i), "Printer " + std::to_string(i));
    std::string firstJob;
    for (int i = 0; i < COUNT; ++i) {
        const std::string id = service->addJob("PRN0", "job " + std::to_string(i));
        firstJob = i ? firstJob : id;
    }
    build();
    showPrinters();
    ASSERT_EQ(list("ListPrinters")->count(), 1001);
    EXPECT_EQ(rowText("ListPrinters", 1000, 0), "Printer 999");
    const std::string printersCut = getText("TIP_TIP") + "|" + getText("PRINTER_LIST_CUT");
    EXPECT_EQ(shownMessages, std::vector<std::string>{printersCut});

    showJobs();
    ASSERT_EQ(list("ListJob")->count(), 1001);
    EXPECT_EQ(rowText("ListJob", 1000, 0), "job 999");
    EXPECT_EQ(shownMessages.back(), getText("TIP_TIP") + "|" + getText("JOB_LIST_CUT"));

    QListWidgetItem* row500 = list("ListPrinters")->item(500);
    service->removePrinter(ANN, "PRN1");
    showPrinters();
    EXPECT_EQ(list("ListPrinters")->item(500), row500) << "refilled in place";
    EXPECT_EQ(rowText("ListPrinters", 500, 0), "Printer 500");
    service->setJobStatus("PRN0", firstJob, "printing");
    print->printerPanel().requestJobList();
    ASSERT_TRUE(settle([&] { return rowText("ListJob", 1, 1).toStdString() == getText("JSTATE_PRINTING"); }));
    EXPECT_EQ(shownMessages.size(), 2u) << "lists cut again are not told again";
}

// A printer of the same type with another build volume, then a printer without a type: each change gives
// the plate the chosen printer's volume and the job its name and materials.
TEST_F(PrintSceneHostileCloudTest, APrinterChangeTakesTheChosenPrintersVolumeAndRecord)
{
    fakecloud::FakePrinter& small = service->addPrinter(ANN, "PRN001", "Small");
    small.printerType = "LX";
    small.measure = "150x150x80";
    fakecloud::FakePrinter& large = service->addPrinter(ANN, "PRN002", "Large");
    large.printerType = "LX";
    large.measure = "300x200x150";
    fakecloud::FakePrinter& untyped = service->addPrinter(ANN, "PRN003", "Untyped");
    untyped.printerType = "";
    untyped.measure = "200x180x90";
    untyped.overrides.insert("MaterialList", QJsonArray{"PETG"});
    fakecloud::FakePrinter& huge = service->addPrinter(ANN, "PRN004", "Huge");
    huge.measure = "99999999999x99999999999x99999999999";
    build();
    showPrinters();
    EXPECT_EQ(plate(), (std::array<float, 3>{150.0f, 150.0f, 80.0f}));

    const struct {
        int row;
        std::array<float, 3> plate;
        const char* name;
        std::vector<std::string> materials;
    } choices[] = {
        {2, {300.0f, 200.0f, 150.0f}, "Large", {"PLA", "ABS"}},
        {3, {200.0f, 180.0f, 90.0f}, "Untyped", {"PETG"}},
        {4, {600.0f, 600.0f, 100.0f}, "Huge", {"PLA", "ABS"}},
        {1, {150.0f, 150.0f, 80.0f}, "Small", {"PLA", "ABS"}},
    };
    for (const auto& choice : choices) {
        selectPrinterRow(choice.row);
        EXPECT_EQ(plate(), choice.plate) << choice.name;
        EXPECT_FLOAT_EQ(print->workspace().volume().box()._max.x, choice.plate[0] / 2.0f) << choice.name;
        EXPECT_FLOAT_EQ(print->workspace().volume().box()._max.z, choice.plate[2]) << choice.name;
        EXPECT_EQ(jobPrinter().name, choice.name);
        EXPECT_EQ(jobPrinter().materialCodes, choice.materials) << choice.name;
    }
}

// Extruder sizes beyond 0 ... 2,000 mm give the plate the default margins; sane sizes sent afterwards reach
// the plate at the next poll.
TEST_F(PrintSceneHostileCloudTest, HostileMarginsGiveTheDefaultPlateAndSaneOnesRestoreIt)
{
    fakecloud::FakePrinter& printer = service->addPrinter(ANN, "PRN001", "Shop");
    printer.measure = "300x200x150";
    build();
    const struct {
        double length, width;
        int marginY, marginX;
    } steps[] = {
        {1e308, -1e308, 50, 60}, {120, 140, 50, 75}, {-400, -400, 50, 60}, {60, 40, 40, 30}, {-1e308, 1e308, 50, 60},
    };
    for (const auto& step : steps) {
        printer.overrides = QJsonObject{{"ExtruderLength", step.length}, {"ExtruderWidth", step.width}};
        showPrinters();
        EXPECT_EQ(jobPrinter().marginY, step.marginY) << step.length;
        EXPECT_EQ(jobPrinter().marginX, step.marginX) << step.width;
        EXPECT_EQ(jobPrinter().volumeX, 300);
        EXPECT_EQ(jobPrinter().volumeY, 200);
    }
}

// A 3 MB printer type is kept cleaned and cut to 64 characters, the last its cut mark: pressing OK in the print settings leaves a
// small settings file.
TEST_F(PrintSceneHostileCloudTest, AHugePrinterTypeLeavesTheSettingsFileSmall)
{
    service->addPrinter(ANN, "PRN001", "Shop").printerType = "lx\u202e" + std::string(3'000'000, 't');
    build();
    showPrinters();
    EXPECT_EQ(jobPrinter().typeCode, "LX" + std::string(61, 'T') + "\xE2\x80\xA6");
    dialog = PrintParaSettingDlg::create(jobPrinter(), folder.file("Sign.lmx"), {}, engine::userPreferences());
    ASSERT_TRUE(dialog);
    engine::findWidget<QPushButton>(dialog.data(), "BtnOK")->click();
    engine::UserDefault::getInstance()->flush();
    const QFileInfo settings(QString::fromStdString(folder.file("preferences.ini")));
    ASSERT_TRUE(settings.exists());
    EXPECT_LT(settings.size(), 10 * 1024);
}

// 900,000 materials (3.6 MB): the parameter dialog offers the first 64.
TEST_F(PrintSceneHostileCloudTest, NineHundredThousandMaterialsOfferSixtyFour)
{
    QJsonArray materials;
    for (int i = 0; i < 900'000; ++i)
        materials.append(i % 2 ? "P" : "A");
    service->addPrinter(ANN, "PRN001", "Shop").overrides.insert("MaterialList", materials);
    build();
    showPrinters();
    ASSERT_EQ(jobPrinter().materialCodes.size(), cloud::MAX_MATERIALS);
    dialog = PrintParaSettingDlg::create(jobPrinter(), folder.file("Sign.lmx"), {}, engine::userPreferences());
    ASSERT_TRUE(dialog);
    EXPECT_EQ(engine::findWidget<DropDownList>(dialog.data(), "DropDown")->listView->count(),
              int(cloud::MAX_MATERIALS));
}

// Names of zero-width and direction characters keep their visible text; numbers beyond int32 and float
// range show a dash in every field.
TEST_F(PrintSceneHostileCloudTest, InvisibleNamesAndNumbersBeyondRangeOnThePanel)
{
    const std::string dash = cloud::NO_VALUE_TEXT;
    const QString zeroWidth = QString::fromUtf8("\u200B\u200C\u200D\uFEFF\u200B\u200C");
    for (const double huge : {1e308, -1e308}) {
        SCOPED_TRACE(huge);
        fakecloud::FakePrinter& printer = service->addPrinter(ANN, "PRN001", "x");
        printer.overrides = QJsonObject{{"PrinterName", zeroWidth + "Sh\u202Eop" + zeroWidth},
                                        {"PrinterStatus", "busy"}, {"JobID", "J1"}, {"GcodeName", zeroWidth},
                                        {"PrintProgress", huge}, {"EstimateTime", huge}, {"Duration", huge},
                                        {"JobsCount", huge}, {"CurTemps", QJsonArray{huge, 0}},
                                        {"TargetTemps", QJsonArray{huge, 0}}, {"PlatformCurTemp", huge},
                                        {"PlatformTargetTemp", huge}};
        fakecloud::FakeJob job;
        job.id = "J2";
        job.modelName = "\xE2\x80\x8B";
        job.overrides = QJsonObject{{"EstimateTime", huge}};
        printer.jobs.push_back(job);
        build();
        showPrinters();
        print->printerPanel().toggleJobList();
        ASSERT_TRUE(settle([&] { return print->printerPanel().jobRows().size() == 1; }));

        const print::PrinterRowTexts row = print->printerPanel().printerRows().at(0);
        EXPECT_EQ(row.name, "Shop");
        EXPECT_EQ(row.jobs, dash);
        EXPECT_EQ(row.progress, dash);
        EXPECT_EQ(label("Text_remainTime").toStdString(), dash);
        EXPECT_EQ(label("Text_ExtrueTmp").toStdString(), dash + " / " + dash);
        EXPECT_EQ(label("Text_PlatTmp").toStdString(), dash + " / " + dash);
        EXPECT_EQ(label("Text_JobID"), "") << "nothing visible is left of the job's name";
        EXPECT_EQ(print->printerPanel().jobRows().at(0).texts.name, "");
        EXPECT_EQ(print->printerPanel().jobRows().at(0).texts.time, dash);

        print.reset();
        service->removePrinter(ANN, "PRN001");
    }
}

// A registration code listed twice keeps its first printer, with one notice however often it comes; a
// printer chosen stays chosen across polls.
TEST_F(PrintSceneHostileCloudTest, ARegistrationCodeListedTwiceKeepsItsFirstPrinter)
{
    service->addPrinter(ANN, "PRN001", "First").measure = "300x200x150";
    service->addPrinter(ANN, "PRN002", "Other").measure = "200x180x90";
    service->addPrinter(ANN, "PRN001", "Again").measure = "150x150x80";
    build();
    showPrinters();
    ASSERT_EQ(print->printerPanel().printers().size(), 2u);
    EXPECT_EQ(print->printerPanel().printers()[0].PrinterName, "First");
    print->printerPanel().selectPrinterRow(2);
    for (int i = 0; i < 3; ++i) {
        showPrinters();
        EXPECT_EQ(print->printerPanel().selectedPrinterRow(), 2);
        EXPECT_EQ(jobPrinter().volumeX, 200);
    }
    EXPECT_EQ(shownMessages, std::vector<std::string>{getText("TIP_TIP") + "|" + getText("PRINTER_LIST_DUPLICATE")});
}
