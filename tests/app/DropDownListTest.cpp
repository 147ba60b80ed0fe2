// The drop-down: picks call back (the current item too), and setting the index quietly.
#include "support/ShellTestSupport.h"
#include "app/DropDownList.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

class DropDownListTest : public testing::Test {
protected:
    void SetUp() override
    {
        dropDown.reset(DropDownList::create("Arial", "image/dropdownlistbtn.png", "image/dropdownlistbtn_h.png"));
        ASSERT_TRUE(dropDown);
        for (const char* text : {"Arial", "Courier", "Times"})
            dropDown->addItem(16, text, "fonts/Yuanti.ttf");
        dropDown->changeCallback = [this] { ++calls; };
        dropDown->show();
    }

    // Opens the list and clicks a row as the user would.
    void pick(int row)
    {
        QTest::mouseClick(dropDown->button, Qt::LeftButton);
        ASSERT_TRUE(dropDown->isOpen);
        ASSERT_TRUE(dropDown->listView->isVisible());
        QListWidget* list = dropDown->listView;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    }

    QColor textColour(int row) const { return dropDown->listView->item(row)->foreground().color(); }

    std::unique_ptr<DropDownList> dropDown;
    int calls = 0;
};

TEST_F(DropDownListTest, IsNamedAndSizedByItsButtonImage)
{
    EXPECT_EQ(dropDown->objectName(), "DropDown");
    EXPECT_EQ(dropDown->button->size(), QSize(200, 36));
    EXPECT_FALSE(dropDown->listView->isVisible());
}

// A long list, such as the installed fonts, opens as wide as its widest name (at least as the button, at most
// as the screen) with ten rows to scroll through and no sideways scrolling; a name wider than the screen is
// cut and shows whole in its tooltip; Escape closes the list as a click outside does.
TEST_F(DropDownListTest, ALongListShowsTenRowsOfWholeNamesWithinTheScreenAndEscapeClosesIt)
{
    dropDown->open();
    QListWidget* list = dropDown->listView;
    EXPECT_EQ(list->width(), 200) << "short names: as wide as the button";
    EXPECT_GE(list->viewport()->height(), 3 * 36) << "three items, three rows";
    dropDown->close();

    for (int i = 0; i < 40; ++i)
        dropDown->addItem(16, "A font with a long name that fits " + std::to_string(i), "fonts/Yuanti.ttf");
    QTest::mouseClick(dropDown->button, Qt::LeftButton);
    ASSERT_TRUE(list->isVisible());
    const QFontMetrics metrics(list->item(40)->font());
    EXPECT_GT(list->viewport()->width(), metrics.horizontalAdvance(list->item(40)->text()));
    EXPECT_GE(list->viewport()->height(), 10 * 36);
    EXPECT_FALSE(list->horizontalScrollBar()->isVisible());
    EXPECT_TRUE(list->verticalScrollBar()->isVisible());
    dropDown->close();

    const std::string wider = "A font whose name is wider than the screen " + std::string(200, 'W');
    dropDown->addItem(16, wider, "fonts/Yuanti.ttf");
    dropDown->open();
    const QRect screen = list->screen()->availableGeometry();
    EXPECT_EQ(list->width(), screen.width());
    EXPECT_GE(list->geometry().left(), screen.left());
    EXPECT_LE(list->geometry().right(), screen.right());
    EXPECT_FALSE(list->horizontalScrollBar()->isVisible());
    // The name the list cuts shows whole in its tooltip, in the list and on the button once chosen.
    EXPECT_EQ(list->item(43)->toolTip().toStdString(), wider);
    dropDown->setSelectedIndex(43);
    EXPECT_EQ(dropDown->label->toolTip().toStdString(), wider);

    QTest::keyClick(list, Qt::Key_Escape);
    EXPECT_FALSE(dropDown->isOpen);
    EXPECT_FALSE(list->isVisible());
    EXPECT_FALSE(dropDown->button->isChecked());
    EXPECT_EQ(calls, 0);
}

TEST_F(DropDownListTest, PickingAnItemShowsItCallsBackAndCloses)
{
    pick(2);
    EXPECT_EQ(dropDown->getSelectedText(), "Times");
    EXPECT_EQ(dropDown->selectedIndex, 2);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(dropDown->isOpen);
    EXPECT_FALSE(dropDown->listView->isVisible());
    EXPECT_FALSE(dropDown->button->isChecked());
    EXPECT_EQ(textColour(0), QColor(66, 66, 66));
}

TEST_F(DropDownListTest, PickingTheSelectedItemAgainClosesAndCallsBack)
{
    pick(1);
    pick(1);
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(dropDown->isOpen);
    EXPECT_EQ(dropDown->getSelectedText(), "Courier");
}

TEST_F(DropDownListTest, OpeningHighlightsTheCurrentItem)
{
    dropDown->setSelectedIndex(1);
    dropDown->open();
    EXPECT_TRUE(dropDown->button->isChecked());
    EXPECT_EQ(textColour(1), QColor(0, 151, 249));
    dropDown->close();
    EXPECT_FALSE(dropDown->isOpen);
}

TEST_F(DropDownListTest, SetSelectedIndexChangesTheTextWithoutCallingBack)
{
    EXPECT_EQ(dropDown->getSelectedText(), "Arial");
    dropDown->setSelectedIndex(2);
    EXPECT_EQ(dropDown->getSelectedText(), "Times");
    EXPECT_EQ(dropDown->selectedIndex, 2);
    for (int outside : {3, -1}) {
        dropDown->setSelectedIndex(outside);
        EXPECT_EQ(dropDown->selectedIndex, 2);
        EXPECT_EQ(dropDown->getSelectedText(), "Times");
    }
    EXPECT_EQ(calls, 0);
}

TEST(DropDownListCreateTest, TheCreatedTextStandsUntilAPick)
{
    std::unique_ptr<DropDownList> dropDown(
        DropDownList::create("Choose", "image/dropdownlistbtn.png", "image/dropdownlistbtn_h.png"));
    dropDown->addItem(16, "One", "fonts/Yuanti.ttf");
    EXPECT_EQ(dropDown->getSelectedText(), "Choose");
}

} // namespace
