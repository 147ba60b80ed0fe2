// The tips of the login and printer registration dialogs and the message box, filled with the longest
// texts they may be given (a service's message at its bounds, the failure texts of the language tables),
// show their whole text in all three languages on a 1366 x 768 and a 1920 x 1080 screen: nothing cut at the
// bottom or the right, and whatever does not fit the place is reached by scrolling.
#include "support/CloudTestService.h"
#include "support/FormInput.h"
#include "support/ScreenChecks.h"

#include "app/MessageDlg.h"
#include "base/LanguageTable.h"
#include "cloud/PrinterAddDlg.h"
#include "cloud/RecordBounds.h"
#include "cloud/UserLogin.h"
#include "cloud/UserLoginDlg.h"
#include "engine/ui/Layout.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include <string>
#include <vector>

namespace {

using testsupport::ScreenSizeScale;

// Messages of a service at the bounds a shown message keeps (JSON text of the reply's "Message").
std::vector<std::pair<const char*, std::string>> longestServiceMessages()
{
    std::string lines;
    for (int i = 0; i < 20; ++i)
        lines += "line " + std::to_string(i) + " of a message that goes on with words\\n";
    std::string words;
    for (int i = 0; i < 200; ++i)
        words += "words ";
    std::string wide;
    for (int i = 0; i < 1000; ++i)
        wide += "\\u6f22";
    return {
        {"ten lines of 40 wide letters", std::string(1000, 'W')},
        {"ten lines of 40 ideographs", wide},
        {"500 characters of words", words},
        {"ten long lines", lines},
    };
}

// The failure texts a tip or a message box shows from the language table.
const char* const FAILURE_KEYS[] = {"server_maybe_sent", "server_cert_err", "server_user_err6", "ADDPRINTER_ERR",
                                    "PRINTER_LIST_BAD_ID", "JOB_LIST_BAD_ID", "PRINTER_LIST_UNREADABLE",
                                    "JOB_LIST_UNREADABLE", "SESSION_LOST"};

class CloudTextFitTest : public cloudtest::CloudServiceTest {
protected:
    void TearDown() override { loadLanguageTable(LanguageTable::fileForLanguage(0)); }

    // The dialog in a window of the screen's size, shown.
    template <typename Dialog>
    QPointer<Dialog> open(Dialog* dialog)
    {
        EXPECT_TRUE(dialog);
        window = std::make_unique<QWidget>();
        window->setGeometry(ScreenSizeScale::windowRect());
        dialog->setParent(window.get());
        window->show();
        return dialog;
    }
    static void type(QWidget* root, const char* field, const QString& text) { testsupport::typeInto(root, field, text); }
    static void click(QWidget* root, const char* button) { testsupport::clickButton(root, button); }

    // Every text of the dialog inside its widget, every widget inside the window, and a label in a scroll
    // area reached whole by scrolling.
    void expectWholeText(const QWidget* dialog, const QString& text, const std::string& what)
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        const std::string at = where + ", " + what;
        for (const std::string& clipped : testsupport::clippedTexts(dialog))
            ADD_FAILURE() << at << ": " << clipped;
        for (const std::string& outside : testsupport::widgetsOutside(window.get(), ScreenSizeScale::windowRect()))
            ADD_FAILURE() << at << ": " << outside << " is outside the window";
        bool shown = false;
        for (const QScrollArea* area : dialog->findChildren<QScrollArea*>()) {
            const auto* label = qobject_cast<const QLabel*>(area->widget());
            if (!label || label->text() != text)
                continue;
            shown = true;
            EXPECT_GE(area->verticalScrollBar()->maximum(), label->height() - area->viewport()->height()) << at;
            EXPECT_GE(area->horizontalScrollBar()->maximum(), label->width() - area->viewport()->width()) << at;
        }
        EXPECT_TRUE(shown) << at << ": the text is not shown in a scrolled place";
    }

    std::unique_ptr<QWidget> window;
    std::string where;
};

// Runs `check` on each screen size in each language, with `where` naming them.
template <typename Check>
void onEachScreenInEachLanguage(std::string& where, Check check)
{
    for (const QSize& screen : testsupport::kScreenSizes) {
        const ScreenSizeScale scale(screen);
        for (int language : {0, 1, 2}) {
            const std::string table = LanguageTable::fileForLanguage(language);
            loadLanguageTable(table);
            where = std::to_string(screen.width()) + "x" + std::to_string(screen.height()) + ", " + table;
            check();
        }
    }
}

} // namespace

// A service that refuses the login with the longest message it may show: the login dialog's tip shows it
// whole.
TEST_F(CloudTextFitTest, TheLoginTipShowsAServicesLongestMessageWhole)
{
    onEachScreenInEachLanguage(where, [&] {
        QPointer<UserLoginDlg> dialog = open(UserLoginDlg::create());
        auto* tip = engine::findWidget<QLabel>(dialog, "Text_Tip");
        for (const auto& [what, message] : longestServiceMessages()) {
            service->setFault("/user/login",
                              fakecloud::Fault{std::nullopt,
                                               QByteArray::fromStdString(R"({"ErrorCode":403,"Message":")" + message + "\"}"),
                                               {}, 0, false});
            tip->clear();
            type(dialog, "TextField_Name", "ann@example.com");
            type(dialog, "TextField_psw", "secret1");
            click(dialog, "Button_Login");
            ASSERT_TRUE(waitFor([&] { return !tip->text().isEmpty(); })) << what;
            expectWholeText(dialog, tip->text(), what);
        }
        for (const char* key : FAILURE_KEYS) {
            tip->setText(QString::fromStdString(getText(key)));
            expectWholeText(dialog, tip->text(), key);
        }
        delete dialog.data();
    });
}

// A registration whose connection breaks once it is sent: the three-line "may have reached the server" tip,
// and every other failure text, shows whole.
TEST_F(CloudTextFitTest, TheRegistrationTipShowsEveryFailureWhole)
{
    ASSERT_TRUE(cloudtest::logInAsAnn());
    service->addFactoryCode("AB12CD");
    fakecloud::Fault close;
    close.cutoff = fakecloud::Cutoff::Close;
    service->setFault("/user/printer AddPrinter", close);
    onEachScreenInEachLanguage(where, [&] {
        QPointer<PrinterAddDlg> dialog = open(PrinterAddDlg::create());
        auto* tip = engine::findWidget<QLabel>(dialog, "Text_Tip");
        type(dialog, "TextField_RegName", "AB12CD");
        type(dialog, "TextField_Name", "Shop");
        click(dialog, "Button_OK");
        ASSERT_TRUE(waitFor([&] { return !tip->text().isEmpty(); }));
        EXPECT_EQ(tip->text().toStdString(), getText("server_maybe_sent"));
        expectWholeText(dialog, tip->text(), "server_maybe_sent");
        const auto* tipArea = qobject_cast<const QScrollArea*>(tip->parentWidget()->parentWidget());
        ASSERT_TRUE(tipArea);
        EXPECT_EQ(tipArea->verticalScrollBar()->maximum(), 0) << where << ": the three-line tip shows whole at rest";
        for (const char* key : FAILURE_KEYS) {
            tip->setText(QString::fromStdString(getText(key)));
            expectWholeText(dialog, tip->text(), key);
        }
        for (const auto& [what, message] : longestServiceMessages()) {
            tip->setText(QString::fromStdString(cloud::cleanMessage(message)));
            expectWholeText(dialog, tip->text(), what);
        }
        delete dialog.data();
    });
}

// The message box shows the longest texts whole.
TEST_F(CloudTextFitTest, TheMessageBoxShowsTheLongestTextsWhole)
{
    onEachScreenInEachLanguage(where, [&] {
        std::vector<std::pair<std::string, std::string>> texts;
        for (const char* key : FAILURE_KEYS)
            texts.emplace_back(key, getText(key));
        for (const auto& [what, message] : longestServiceMessages()) {
            // The JSON escapes of the reply text, read as the service's text.
            QString text = QString::fromStdString(message).replace("\\n", "\n");
            text.replace("\\u6f22", QString(QChar(0x6f22)));
            texts.emplace_back(what, cloud::cleanMessage(text.toStdString()));
        }
        for (const auto& [what, text] : texts) {
            QPointer<MessageDlg> dialog = open(MessageDlg::create(getText("TIP_TIP"), text));
            expectWholeText(dialog, QString::fromStdString(text), what);
            delete dialog.data();
        }
    });
}
