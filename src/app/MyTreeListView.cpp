/*
 * Builds a QListWidget whose rows are hand-made widgets: an optional root row with a background
 * picture and a title, then item rows with a background button and a grey text, every row carrying
 * a check box button near its right edge. A check box's state lives in its tag (0 or 1) and in its
 * style-sheet face, and both are set only through setCheckState. Clicks on a row, its background
 * button or its check box all end in selectRow, which makes the row current and calls
 * onItemSelected. itemTexts grows with the item rows, and removeAllItems takes one list item away
 * per stored text.
 */
#include "MyTreeListView.h"

#include "engine/core/Director.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScreenFit.h"
#include "engine/ui/WidgetHelpers.h"

#include <QLabel>
#include <QPushButton>

namespace {

using engine::Size;
using engine::Vec2;

// Object name shared by every row's check box; checkBoxOf finds a row's box by this name.
constexpr const char* kCheckBoxName = "checkBox";

// Image pixel sizes are multiplied by this factor to get the check box's size in design units.
float listContentScale() { return engine::Director::getInstance()->getContentScaleFactor(); }

// Plain-text format keeps the text from being read as rich text; the label is left aligned and
// vertically centred, and placeText positions it afterwards.
QLabel* makeText(QWidget* row, const char* name, const std::string& text, float fontSize, const engine::Color3B& color)
{
    auto* label = new QLabel(row);
    label->setTextFormat(Qt::PlainText);
    label->setText(QString::fromStdString(text));
    label->setObjectName(name);
    label->setFont(engine::fontOfSize(fontSize));
    engine::setTextColor(label, color);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

// Places a text by its left middle at (x, y) of a row `rowHeight` high, as wide as the text.
void placeText(QLabel* label, float x, float y, float rowHeight)
{
    // The label is sized to its text first, so the design size handed to placeWidget is the text's
    // own width.
    label->adjustSize();
    engine::placeWidget(label, Vec2(x, y), Vec2(0.0f, 0.5f), engine::designSizeOf(label), rowHeight);
}

} // namespace

MyTreeListView* MyTreeListView::create(const Size& size, const std::string& rootText, const std::string& rootBackground,
                                       const std::string& itemNormal, const std::string& itemSelected,
                                       const std::string& unchecked, const std::string& checked,
                                       const std::string& disabled)
{
    auto* list = new MyTreeListView();
    // create always passes true for withRoot, so every list made here has a root as row 0.
    if (!list->initWithImages(size, true, rootText, rootBackground, itemNormal, itemSelected, unchecked, checked,
                              disabled)) {
        delete list;
        return nullptr;
    }
    return list;
}

bool MyTreeListView::initWithImages(const Size& size, bool withRoot, const std::string& rootText,
                                    const std::string& rootBackground, const std::string& itemNormal,
                                    const std::string& itemSelected, const std::string& unchecked,
                                    const std::string& checked, const std::string& disabled)
{
    // The three faces must be stored before makeCheckBox runs below, because it sizes and styles
    // the box from them.
    uncheckedImage = unchecked;
    checkedImage = checked;
    disabledImage = disabled;
    hasRoot = withRoot;
    _size = size;
    _itemNormal = itemNormal;
    _itemSelected = itemSelected;
    resize(engine::toWindowPixels(size.width), engine::toWindowPixels(size.height));
    setSpacing(0);
    // Rows are as wide as the list: nothing to scroll sideways to.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Handles a click on the row area outside the buttons: row(item) gives the index that
    // selectRow needs.
    connect(this, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { selectRow(row(item)); });
    // Without a root, row 0 is the first item row and the list starts empty.
    if (!withRoot)
        return true;

    auto* rowWidget = new QWidget();
    rowWidget->resize(engine::toWindowPixels(size.width), engine::toWindowPixels(ROOT_HEIGHT));
    auto* background = new QLabel(rowWidget);
    background->setPixmap(engine::loadImage(rootBackground));
    background->setScaledContents(true);
    // The background fills the whole row and is created before the check box and title, so those
    // siblings stack above it.
    background->setGeometry(rowWidget->rect());
    makeCheckBox(rowWidget, ROOT_HEIGHT);
    // setRootText looks up the title by the object name "rootext" when it changes the text.
    QLabel* text = makeText(rowWidget, "rootext", rootText, 18.0f, engine::Color3B(0, 167, 229));
    // Places the text's left middle at x 20 and half the 48-unit row height, y 24.
    placeText(text, 20.0f, ROOT_HEIGHT / 2.0f, ROOT_HEIGHT);
    auto* item = new QListWidgetItem(this);
    // The item takes the row widget's size, so the list reserves a row of exactly that height.
    item->setSizeHint(rowWidget->size());
    setItemWidget(item, rowWidget);
    return true;
}

QPushButton* MyTreeListView::makeCheckBox(QWidget* rowWidget, float rowHeight)
{
    auto* checkBox = new QPushButton(rowWidget);
    checkBox->setObjectName(kCheckBoxName);
    const QPixmap face = engine::loadImage(uncheckedImage);
    // The box is sized from the unchecked image only: for example, a 24x24 image at scale 2 gives
    // a 48x48 box.
    const Size size(float(face.width()) * listContentScale(), float(face.height()) * listContentScale());
    // Puts the box's right middle 15 units in from the list's width, vertically centred in the
    // row.
    engine::placeWidget(checkBox, Vec2(_size.width - 15.0f, rowHeight / 2.0f), Vec2(1.0f, 0.5f), size, rowHeight);
    setCheckState(checkBox, false);
    // Captures the row widget, not the row index; rowOfWidget looks the index up at click time.
    connect(checkBox, &QPushButton::clicked, this, [this, checkBox, rowWidget] { onCheckBoxReleased(checkBox, rowWidget); });
    return checkBox;
}

bool MyTreeListView::addItem(const std::string& text)
{
    auto* rowWidget = new QWidget();
    rowWidget->resize(engine::toWindowPixels(_size.width), engine::toWindowPixels(ROW_HEIGHT));
    // The background is a button, so a click on any bare part of the row selects it; its style
    // swaps between the normal and selected images.
    auto* background = new QPushButton(rowWidget);
    background->setObjectName("defaultBtn");
    background->setStyleSheet(engine::imageButtonStyle(_itemNormal, _itemSelected));
    background->setGeometry(rowWidget->rect());
    // Looks the row index up when clicked, as for the check box.
    connect(background, &QPushButton::clicked, this, [this, rowWidget] { selectRow(rowOfWidget(rowWidget)); });
    QLabel* label = makeText(rowWidget, "defaultText", text, 16.0f, engine::Color3B(102, 102, 102));
    placeText(label, 20.0f, ROW_HEIGHT / 2.0f, ROW_HEIGHT);
    // The check box is made last, so it stacks above the background button and text and gets its
    // own clicks.
    makeCheckBox(rowWidget, ROW_HEIGHT);
    auto* item = new QListWidgetItem(this);
    item->setSizeHint(rowWidget->size());
    setItemWidget(item, rowWidget);
    // itemTexts stays in step with the item rows, one entry per addItem.
    itemTexts.push_back(text);
    return true;
}

void MyTreeListView::removeAllItems()
{
    // Item rows start after the root, so each take at this index removes the next item row while
    // the root stays.
    const int firstItemRow = hasRoot ? 1 : 0;
    while (!itemTexts.empty()) {
        itemTexts.erase(itemTexts.begin());
        // takeItem hands back the removed item, which is deleted here.
        delete takeItem(firstItemRow);
    }
    // With the item rows gone, the root shows unchecked unless its box is hidden.
    QPushButton* root = hasRoot ? checkBoxOf(0) : nullptr;
    if (root && !root->isHidden())
        setCheckState(root, false);
}

void MyTreeListView::setRootText(const std::string& text)
{
    if (!hasRoot)
        return;
    // Finds the title by its object name and places it again, so the label is resized to the new
    // text's width.
    if (auto* label = itemWidget(item(0))->findChild<QLabel*>("rootext")) {
        label->setText(QString::fromStdString(text));
        placeText(label, 20.0f, ROOT_HEIGHT / 2.0f, ROOT_HEIGHT);
    }
}

void MyTreeListView::showRootCheckBox()
{
    // Does nothing without a root; a hidden root box is skipped by updateRootCheck and
    // removeAllItems.
    if (QPushButton* root = hasRoot ? checkBoxOf(0) : nullptr)
        root->show();
}

QPushButton* MyTreeListView::checkBoxOf(int row) const
{
    // item() gives null for a row out of range, and a row without a widget also gives null, so a
    // bad row yields a null box.
    QListWidgetItem* rowItem = item(row);
    QWidget* rowWidget = rowItem ? itemWidget(rowItem) : nullptr;
    return rowWidget ? rowWidget->findChild<QPushButton*>(kCheckBoxName) : nullptr;
}

// Reads the box's tag: 1 for checked, 0 for unchecked.
int MyTreeListView::isItemChecked(int row) const { return engine::getTag(checkBoxOf(row)); }

void MyTreeListView::setItemChecked(int row, bool checked)
{
    if (QPushButton* checkBox = checkBoxOf(row))
        setCheckState(checkBox, checked);
    // The root is recomputed after every change, so a call on row 0 itself is overwritten here
    // from the item rows.
    updateRootCheck();
}

void MyTreeListView::setAllChecked(bool checked)
{
    // Changes item rows only and leaves the root as it was; a caller that wants the root in step
    // calls updateRootCheck.
    for (int row = hasRoot ? 1 : 0; row < count(); ++row)
        setCheckState(checkBoxOf(row), checked);
}

void MyTreeListView::updateRootCheck()
{
    QPushButton* root = hasRoot ? checkBoxOf(0) : nullptr;
    // Without a root row, or while its box is hidden, there is nothing to keep in step.
    if (!root || root->isHidden())
        return;
    bool anyChecked = false;
    // Starts at 1 because row 0 is the root here: for example, rows 1 to 3 with tags 0, 1, 0 give
    // anyChecked true and a checked root.
    for (int row = 1; row < count(); ++row)
        anyChecked = anyChecked || isItemChecked(row) == 1;
    setCheckState(root, anyChecked);
}

void MyTreeListView::setCheckState(QPushButton* checkBox, bool checked)
{
    // One image serves as both the normal and the pressed face; disabledImage is the disabled
    // face.
    const std::string& face = checked ? checkedImage : uncheckedImage;
    checkBox->setStyleSheet(engine::imageButtonStyle(face, face, disabledImage));
    // The tag mirrors the face, and isItemChecked and the toggle read it back.
    engine::setTag(checkBox, checked ? 1 : 0);
}

int MyTreeListView::rowOfWidget(const QWidget* rowWidget) const
{
    // Linear search that returns -1 when the widget is no longer in the list.
    for (int row = 0; row < count(); ++row)
        if (itemWidget(item(row)) == rowWidget)
            return row;
    return -1;
}

void MyTreeListView::selectRow(int row)
{
    // A -1 from rowOfWidget is ignored, so a row no longer in the list selects nothing.
    if (row < 0)
        return;
    setCurrentRow(row);
    if (onItemSelected)
        onItemSelected(row);
}

// A check box toggles when it is released over itself; toggling the root changes only the root.
void MyTreeListView::onCheckBoxReleased(QPushButton* checkBox, QWidget* rowWidget)
{
    const int row = rowOfWidget(rowWidget);
    // Flips the tag: 0 becomes checked and 1 becomes unchecked.
    setCheckState(checkBox, engine::getTag(checkBox) == 0);
    // An item toggle recomputes the root from all item rows; a root toggle leaves the item rows
    // alone.
    if (!(hasRoot && row == 0))
        updateRootCheck();
    // A check box click also selects its row, as the onItemSelected contract promises.
    selectRow(row);
}
