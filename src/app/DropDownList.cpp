#include "DropDownList.h"

#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/ui/ScreenFit.h"
#include "engine/ui/WidgetHelpers.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>

#include <algorithm>

namespace {

constexpr const char* kListBackground = "image/xialakuang.png";
// The open list shows up to this many rows at once and scrolls through the rest.
constexpr int kVisibleRows = 10;

// Keeps the drop-down's state right when its popup list closes itself (a click outside it), and closes it
// on Escape.
class PopupCloseWatcher : public QObject {
public:
    PopupCloseWatcher(DropDownList* owner) : QObject(owner), _owner(owner) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            _owner->close();
            return true;
        }
        if (event->type() == QEvent::Hide && _owner->isOpen)
            _owner->close();
        return QObject::eventFilter(watched, event);
    }

private:
    DropDownList* _owner;
};

} // namespace

DropDownList* DropDownList::create(const std::string& text, const std::string& normalImage,
                                   const std::string& selectedImage)
{
    auto* dropDown = new DropDownList();
    if (!dropDown->initWithLabel(text, normalImage, selectedImage)) {
        delete dropDown;
        return nullptr;
    }
    return dropDown;
}

// Closed first, so that the list hiding on its way out does not call back into this widget.
DropDownList::~DropDownList() { isOpen = false; }

bool DropDownList::initWithLabel(const std::string& text, const std::string& normalImage,
                                 const std::string& selectedImage)
{
    setObjectName("DropDown");
    const float scale = engine::Director::getInstance()->getContentScaleFactor();
    const QPixmap face = engine::loadImage(normalImage);
    _buttonSize = engine::Size(float(face.width()) * scale, float(face.height()) * scale);
    const QSize windowSize(engine::toWindowPixels(_buttonSize.width), engine::toWindowPixels(_buttonSize.height));

    button = new QPushButton(this);
    button->setCheckable(true);
    button->setStyleSheet(engine::imageButtonStyle(normalImage, selectedImage));
    button->setGeometry(QRect(QPoint(0, 0), windowSize));
    connect(button, &QPushButton::clicked, this, [this] { open(); });

    label = new QLabel(this);
    label->setTextFormat(Qt::PlainText);
    label->setText(QString::fromStdString(text));
    label->setToolTip(engine::plainToolTip(label->text()));
    label->setFont(engine::fontOfSize(16.0f));
    engine::setTextColor(label, engine::Color3B(102, 102, 102));
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    const int inset = engine::toWindowPixels(10.0f);
    label->setGeometry(QRect(QPoint(inset, 0), QSize(windowSize.width() - inset, windowSize.height())));
    resize(windowSize);

    // The list opens as a popup just below the button, as wide as its widest text and at least as the button,
    // within the screen; a text wider than the screen is cut at the end.
    listView = new QListWidget(this);
    listView->setWindowFlags(Qt::Popup);
    listView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    listView->setTextElideMode(Qt::ElideRight);
    fitListToItems();
    listView->setStyleSheet(QString("QListWidget { border-image: url(\"%1\"); }")
                                .arg(QString::fromStdString(engine::FileUtils::getInstance()->fullPathForFilename(kListBackground))));
    listView->setSpacing(0);
    listView->installEventFilter(new PopupCloseWatcher(this));
    connect(listView, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { onListEvent(listView->row(item)); });
    return true;
}

void DropDownList::addItem(int fontSize, const std::string& text, const std::string& fontFile, int fontFace)
{
    auto* item = new QListWidgetItem(QString::fromStdString(text), listView);
    item->setToolTip(engine::plainToolTip(item->text()));
    // Each text shows in its own font.
    item->setFont(engine::fontOfFile(fontFile, float(fontSize), fontFace));
    item->setForeground(QColor(66, 66, 66));
    // As wide as its text in that font, one row high.
    const int textWidth = listView->sizeHintForIndex(listView->indexFromItem(item)).width();
    item->setSizeHint(QSize(textWidth, engine::toWindowPixels(ROW_HEIGHT)));
}

void DropDownList::setItemColor(int row, int r, int g, int b)
{
    if (QListWidgetItem* item = listView->item(row))
        item->setForeground(QColor(r, g, b));
}

void DropDownList::setSelectedIndex(int index)
{
    if (index < 0 || index >= listView->count())
        return;
    if (index != selectedIndex)
        setItemColor(selectedIndex, 66, 66, 66);
    selectedIndex = index;
    showChosenText(index);
}

void DropDownList::showChosenText(int row)
{
    label->setText(listView->item(row)->text());
    label->setToolTip(engine::plainToolTip(label->text()));
}

std::string DropDownList::getSelectedText() const { return label->text().toStdString(); }

void DropDownList::open()
{
    if (isOpen)
        return;
    button->setChecked(true);
    isOpen = true;
    fitListToItems();
    // Below the button, moved left as far as the screen's right edge asks.
    const QRect area = screen()->availableGeometry();
    QPoint at = mapToGlobal(QPoint(0, height() - engine::toWindowPixels(5.0f)));
    at.setX(std::max(area.left(), std::min(at.x(), area.right() + 1 - listView->width())));
    listView->setGeometry(QRect(at, listView->size()));
    listView->show();
    setItemColor(selectedIndex, 0, 151, 249);
}

void DropDownList::fitListToItems()
{
    const int rows = std::clamp(listView->count(), 1, kVisibleRows);
    int widestText = 0;
    for (int row = 0; row < listView->count(); ++row)
        widestText = std::max(widestText, listView->item(row)->sizeHint().width());
    const int scrollBar = listView->count() > kVisibleRows ? listView->verticalScrollBar()->sizeHint().width() : 0;
    const int width = std::max(button->width(), widestText + scrollBar + 2 * listView->frameWidth());
    listView->resize(std::min(width, screen()->availableGeometry().width()),
                     rows * engine::toWindowPixels(ROW_HEIGHT) + 2 * listView->frameWidth());
}

void DropDownList::onListEvent(int row)
{
    if (row >= 0) {
        showChosenText(row);
        if (row != selectedIndex)
            setItemColor(selectedIndex, 66, 66, 66);
        selectedIndex = row;
        if (changeCallback)
            changeCallback();
    }
    close();
}

void DropDownList::close()
{
    isOpen = false;
    if (listView)
        listView->hide();
    if (button)
        button->setChecked(false);
}
