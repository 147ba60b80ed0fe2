// The Qt file choosers and message boxes behind the desktop ports, answered by a timer.
#include "support/Fixtures.h"
#include "support/ModalAnswer.h"

#include "engine/platform/MessageBoxMessages.h"
#include "engine/platform/OpenQuestions.h"
#include "engine/platform/QtFileDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

namespace {

using testsupport::ModalAnswer;

TEST(QtFileDialogsTest, SaveAcceptsANewNameWithTheTitleAndFilter)
{
    testsupport::TempDir folder;
    const std::string path = folder.file("sign");
    // The answer checks that the dialog carries the title and filter given to chooseSaveFile. It
    // then selects the path and accepts through invokeMethod, as a user's click would.
    ModalAnswer<QFileDialog> answer([&](QFileDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), "Export File");
        EXPECT_EQ(dialog->nameFilters(), QStringList{"STL File(*.stl)"});
        dialog->selectFile(QString::fromStdString(path));
        QMetaObject::invokeMethod(dialog, "accept");
    });
    engine::QtFileDialogs dialogs(nullptr);
    // The returned path is exactly the one selected: no .stl is added even though the filter names
    // that extension.
    EXPECT_EQ(dialogs.chooseSaveFile("Export File", "STL File(*.stl)", ""), path);
    EXPECT_EQ(answer.met, 1);
}

// The caller asks about the file it really writes, so the dialog itself must not ask.
TEST(QtFileDialogsTest, SaveOfAnExistingNameAsksNothing)
{
    testsupport::TempDir folder;
    const std::string path = folder.file("sign.stl");
    // The file already exists, so an overwrite question could appear. The QMessageBox answer would
    // reject it, and its met count would show that it did.
    std::ofstream(path) << "old";
    ModalAnswer<QFileDialog> answer([&](QFileDialog* dialog) {
        dialog->selectFile(QString::fromStdString(path));
        QMetaObject::invokeMethod(dialog, "accept");
    });
    ModalAnswer<QMessageBox> question([](QMessageBox* box) { box->reject(); });
    engine::QtFileDialogs dialogs(nullptr);
    EXPECT_EQ(dialogs.chooseSaveFile("t", "STL File(*.stl)", ""), path);
    // A met count of 0 shows that no overwrite box was raised.
    EXPECT_EQ(question.met, 0);
}

TEST(QtFileDialogsTest, OpenReturnsTheChosenFileAndCancelNothing)
{
    const std::string path = testsupport::fixturePath("editor/files/box.stl");
    engine::QtFileDialogs dialogs(nullptr);
    {
        ModalAnswer<QFileDialog> answer([&](QFileDialog* dialog) {
            dialog->selectFile(QString::fromStdString(path));
            QMetaObject::invokeMethod(dialog, "accept");
        });
        EXPECT_EQ(dialogs.chooseOpenFile("Import File", "STL File(*.stl)"), path);
    }
    {
        // Rejecting the dialog yields std::nullopt rather than an empty path.
        ModalAnswer<QFileDialog> cancel([](QFileDialog* dialog) { dialog->reject(); });
        EXPECT_EQ(dialogs.chooseOpenFile("Import File", "STL File(*.stl)"), std::nullopt);
    }
}

// Button texts by key, each one its own.
std::string buttonText(const std::string& key) { return "<" + key + ">"; }

// Clicks the button with the text of the key.
std::function<void(QMessageBox*)> clickButton(const std::string& key)
{
    // The key is captured by value, so the returned function stays valid after the caller's string
    // is gone. Any button whose text matches is clicked.
    return [key](QMessageBox* box) {
        for (QAbstractButton* button : box->buttons())
            if (button->text() == QString::fromStdString(buttonText(key)))
                button->click();
    };
}

TEST(MessageBoxMessagesTest, QuestionIsTrueOnlyForOk)
{
    // MessageBoxMessages takes buttonText as its text lookup, so its buttons carry the bracketed
    // texts that clickButton searches for.
    engine::MessageBoxMessages messages(nullptr, buttonText);
    {
        ModalAnswer<QMessageBox> answer(clickButton("TIP_OK"));
        // Each case has its own scoped ModalAnswer, so one case's answerer is gone before the next
        // question opens.
        EXPECT_TRUE(messages.askOkCancel("title", "Replace it?"));
    }
    {
        ModalAnswer<QMessageBox> answer(clickButton("TIP_CANCEL"));
        EXPECT_FALSE(messages.askOkCancel("title", "Replace it?"));
    }
    {
        // Closing the box without pressing any button counts as not OK.
        ModalAnswer<QMessageBox> answer([](QMessageBox* box) { box->reject(); });
        EXPECT_FALSE(messages.askOkCancel("title", "Replace it?"));
    }
}

TEST(MessageBoxMessagesTest, SaveQuestionTellsItsThreeAnswersApartAndEscapeCancels)
{
    engine::MessageBoxMessages messages(nullptr, buttonText);
    // Each case pairs a way of answering the box with the SaveAnswer expected. Escape must cancel,
    // and Return must trigger Save.
    const std::pair<std::function<void(QMessageBox*)>, engine::SaveAnswer> cases[] = {
        {clickButton("TIP_SAVE"), engine::SaveAnswer::Save},
        {clickButton("TIP_DONTSAVE"), engine::SaveAnswer::DontSave},
        {clickButton("TIP_CANCEL"), engine::SaveAnswer::Cancel},
        {[](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); }, engine::SaveAnswer::Cancel},
        {[](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Return); }, engine::SaveAnswer::Save},
    };
    for (const auto& [answer, expected] : cases) {
        ModalAnswer<QMessageBox> modal(answer);
        EXPECT_EQ(messages.askSaveChanges("Save", "Save it first?"), expected);
    }
}

// A message sent while the save question is open (an import refused as the window closes) is shown after
// the question has its answer, never over it.
TEST(MessageBoxMessagesTest, AMessageDuringAQuestionWaitsForItsAnswer)
{
    engine::MessageBoxMessages messages(nullptr, buttonText);
    std::vector<std::string> seen;
    // This answerer ignores every box but the question. It sends the message from inside the open
    // question, then answers Don't Save.
    ModalAnswer<QMessageBox> question([&](QMessageBox* box) {
        if (box->text() != "Save it first?")
            return;
        seen.push_back("question");
        messages.showMessage("Notice", "The drawing was refused.");
        // Recording this before the notice is answered shows that showMessage returned without
        // waiting for its box.
        seen.push_back("message sent");
        clickButton("TIP_DONTSAVE")(box);
    });
    ModalAnswer<QMessageBox> notice([&](QMessageBox* box) {
        if (box->text() != "The drawing was refused.")
            return;
        // The expected order needs questionOpen() to be false by the time the notice appears.
        seen.push_back(engine::questionOpen() ? "message over the question" : "message");
        clickButton("TIP_OK")(box);
    });
    EXPECT_EQ(messages.askSaveChanges("Save", "Save it first?"), engine::SaveAnswer::DontSave);
    // The notice arrives only after askSaveChanges has returned, so the test waits up to 5 seconds
    // for the third entry.
    EXPECT_TRUE(QTest::qWaitFor([&] { return seen.size() >= 3; }, 5000));
    EXPECT_EQ(seen, (std::vector<std::string>{"question", "message sent", "message"}));
}

// A message shows the information icon, a warning the warning icon.
TEST(MessageBoxMessagesTest, MessageShowsTitleAndTextUntilOk)
{
    engine::MessageBoxMessages messages(nullptr, buttonText);
    QString title, text;
    // The icon starts as NoIcon, so a box that never appeared would fail the check.
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    ModalAnswer<QMessageBox> answer([&](QMessageBox* box) {
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        clickButton("TIP_OK")(box);
    });
    messages.showMessage("Notice", "The file could not be written.");
    EXPECT_EQ(title, "Notice");
    EXPECT_EQ(text, "The file could not be written.");
    EXPECT_EQ(icon, QMessageBox::Information);
    EXPECT_EQ(answer.met, 1);

    messages.showWarning("Warning", "Nothing was built.");
    EXPECT_EQ(title, "Warning");
    EXPECT_EQ(text, "Nothing was built.");
    EXPECT_EQ(icon, QMessageBox::Warning);
    // One answerer handles both boxes, so met rises to 2.
    EXPECT_EQ(answer.met, 2);
}

// A box with a short text is still wide enough to show its title in full (in bold, as title bars set it)
// beside a title bar's icon and three buttons, about 32 pixels each.
TEST(MessageBoxMessagesTest, AShortMessageLeavesItsTitleRoomInTheTitleBar)
{
    engine::MessageBoxMessages messages(nullptr, buttonText);
    for (const char* title : {"Notice", "\u63d0\u793a", "\u304a\u77e5\u3089\u305b", "A rather long notice title"}) {
        int spare = -1;
        ModalAnswer<QMessageBox> answer([&](QMessageBox* box) {
            QFont bold = box->font();
            bold.setBold(true);
            // spare is the box width minus the pixel width of the title in bold. It starts at -1,
            // so a box that was never answered fails.
            spare = box->width() - QFontMetrics(bold).horizontalAdvance(box->windowTitle());
            clickButton("TIP_OK")(box);
        });
        messages.showMessage(title, "Saved.");
        EXPECT_TRUE(QTest::qWaitFor([&] { return answer.met == 1; }, 5000));
        // 4 * 32 = 128 pixels, one 32-pixel slot each for the icon and the three buttons.
        EXPECT_GE(spare, 4 * 32) << title;
    }
}

} // namespace
