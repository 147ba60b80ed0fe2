// The list with a select-all root row: the root follows the items, and check boxes toggle on release.
#include "support/ShellTestSupport.h"
#include "app/MyTreeListView.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Each list is owned by a unique_ptr, so every case and test destroys its own list.
std::unique_ptr<MyTreeListView> makeList()
{
    return std::unique_ptr<MyTreeListView>(MyTreeListView::create(
        engine::Size(300, 400), "Models", "image/ku_biaoti_bg.png", "image/liebiao_bg.png", "image/liebiao_bg_h.png",
        "image/listCheckNormal.png", "image/listCheckPress.png", "image/listCheckDisable.png"));
}

// Row 0 is the select-all root, so checkedRows counts item rows from 1. rootHidden hides the
// root's check box, and expectedRoot is its state, 0 or 1.
struct RootCase {
    int rows;
    std::vector<int> checkedRows;
    bool rootHidden;
    int expectedRoot;
};

TEST(MyTreeListViewTest, TheRootShowsCheckedWhileAnyItemIs)
{
    // The root is checked while any item is checked, but never when the list is empty, no item is
    // checked, or its own box is hidden.
    const RootCase cases[] = {
        {0, {}, false, 0},     {3, {}, false, 0},        {3, {2}, false, 1},
        {3, {1, 2, 3}, false, 1}, {3, {2}, true, 0},
    };
    for (const RootCase& c : cases) {
        auto list = makeList();
        // Items come after the root, so item i sits in row i + 1.
        for (int i = 0; i < c.rows; ++i)
            list->addItem("Model " + std::to_string(i));
        if (c.rootHidden)
            list->checkBoxOf(0)->hide();
        for (int row : c.checkedRows)
            list->setItemChecked(row, true);
        // The root state is recomputed by an explicit call here.
        list->updateRootCheck();
        EXPECT_EQ(list->isItemChecked(0), c.expectedRoot) << c.rows << " rows, " << c.checkedRows.size() << " checked";
    }
}

TEST(MyTreeListViewTest, UncheckingTheLastCheckedItemUnchecksTheRoot)
{
    auto list = makeList();
    for (const char* text : {"A", "B", "C"})
        list->addItem(text);
    list->setItemChecked(2, true);
    EXPECT_EQ(list->isItemChecked(0), 1);
    list->setItemChecked(2, false);
    EXPECT_EQ(list->isItemChecked(0), 0);
}

TEST(MyTreeListViewTest, RemoveAllItemsKeepsTheRootAndUnchecksIt)
{
    auto list = makeList();
    // Only the root is checked; clearing keeps the root row and unchecks it.
    list->setItemChecked(0, true);
    list->removeAllItems();
    EXPECT_EQ(list->count(), 1);
    EXPECT_EQ(list->isItemChecked(0), 0);

    for (const char* text : {"A", "B"})
        list->addItem(text);
    // setAllChecked does not recompute the root, so it stays unchecked.
    list->setAllChecked(true);
    EXPECT_EQ(list->isItemChecked(0), 0) << "setting all rows leaves the root alone";
    list->removeAllItems();
    EXPECT_EQ(list->count(), 1);
    // Clearing also empties itemTexts and keeps the root's "rootext" label.
    EXPECT_TRUE(list->itemTexts.empty());
    EXPECT_NE(list->itemWidget(list->item(0))->findChild<QLabel*>("rootext"), nullptr);
}

TEST(MyTreeListViewTest, ACheckBoxTogglesOnceOnReleaseAndTheTextNever)
{
    auto list = makeList();
    for (const char* text : {"A", "B"})
        list->addItem(text);
    std::vector<int> selected;
    list->onItemSelected = [&selected](int row) { selected.push_back(row); };
    // Shown so that the simulated mouse events reach the widgets.
    list->show();

    QWidget* row1 = list->itemWidget(list->item(1));
    auto* checkBox = row1->findChild<QPushButton*>("checkBox");
    // A press alone changes nothing. The release checks row 1, which checks the root, reports row
    // 1 once and makes it current.
    QTest::mousePress(checkBox, Qt::LeftButton);
    EXPECT_EQ(list->isItemChecked(1), 0) << "a press alone does not toggle";
    QTest::mouseRelease(checkBox, Qt::LeftButton);
    EXPECT_EQ(list->isItemChecked(1), 1);
    EXPECT_EQ(list->isItemChecked(0), 1);
    EXPECT_EQ(selected, std::vector<int>{1});
    EXPECT_EQ(list->currentRow(), 1);

    auto* text = row1->findChild<QLabel*>("defaultText");
    EXPECT_EQ(text->text(), "A");
    // Clicking the text label never toggles the check box.
    QTest::mouseClick(text, Qt::LeftButton);
    EXPECT_EQ(list->isItemChecked(1), 1);
}

TEST(MyTreeListViewTest, TogglingTheRootChangesOnlyTheRoot)
{
    auto list = makeList();
    list->addItem("A");
    list->show();
    // Clicking the root's own box checks only the root, not the items.
    QTest::mouseClick(list->checkBoxOf(0), Qt::LeftButton);
    EXPECT_EQ(list->isItemChecked(0), 1);
    EXPECT_EQ(list->isItemChecked(1), 0);
}

TEST(MyTreeListViewTest, RowsHaveTheirNamedWidgets)
{
    auto list = makeList();
    list->addItem("Letter A");
    list->setRootText("All models");
    QWidget* root = list->itemWidget(list->item(0));
    EXPECT_EQ(root->findChild<QLabel*>("rootext")->text(), "All models");
    QWidget* row = list->itemWidget(list->item(1));
    EXPECT_NE(row->findChild<QPushButton*>("defaultBtn"), nullptr);
    EXPECT_EQ(row->findChild<QLabel*>("defaultText")->text(), "Letter A");
    // Item rows are 32 high and the root row 48; both span the 300 width of the list.
    EXPECT_EQ(row->size(), QSize(300, 32));
    EXPECT_EQ(root->size(), QSize(300, 48));
    EXPECT_EQ(list->itemTexts, std::vector<std::string>{"Letter A"});
}

} // namespace
