/*
 * Builds a modal pop-up layer. `create` and `initWithBackground` set up an optional background
 * label and the button container. `setTitle`, `setContentText` and `addButton` add hidden parts,
 * and `showEvent` stretches the layer over its parent and only then lays everything out. A dialog
 * given a panel through `setPanel` is placed by `panelPosition` instead: centred in the window
 * unless `setPosition` was called. Every mouse and key event is swallowed, and Escape and Return
 * reach the escape and default buttons through `pressButton`. Any button click goes through
 * `buttonCallback`, which reports to `callback` and then removes the dialog.
 */
#include "DialogLayer.h"

#include "engine/core/Director.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScreenFit.h"
#include "engine/ui/WidgetHelpers.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QWheelEvent>

#include <algorithm>

namespace {

using engine::Size;
using engine::Vec2;

// Dynamic property name: `keepEnterInField` sets it and `focusedFieldTakesEnter` reads it.
constexpr const char* kTakesEnter = "takesEnter";

// Images are measured in image pixels; this factor turns them into design sizes.
float contentScale() { return engine::Director::getInstance()->getContentScaleFactor(); }

Size scaledSize(const Size& size, float factor) { return Size(size.width * factor, size.height * factor); }

Size imageSize(const QPixmap& pixmap) { return Size(float(pixmap.width()), float(pixmap.height())); }

} // namespace

DialogLayer::DialogLayer() { setFocusPolicy(Qt::StrongFocus); }

DialogLayer* DialogLayer::create(const std::string& backgroundImage, const Size& size)
{
    auto* dialog = new DialogLayer();
    if (!dialog->initWithBackground(backgroundImage, size)) {
        // The dialog has no parent yet, so nothing else would free it.
        delete dialog;
        return nullptr;
    }
    return dialog;
}

bool DialogLayer::initWithBackground(const std::string& backgroundImage, const Size& size)
{
    // Without a background and a size there is nothing to lay the dialog out by.
    if (backgroundImage.empty() && size == Size::ZERO)
        return false;
    if (!backgroundImage.empty()) {
        _background = new QLabel(this);
        _background->setPixmap(engine::loadImage(backgroundImage));
        _background->setScaledContents(true);
        // Kept hidden until `layoutDialog` places it, so it never shows at a wrong size.
        _background->hide();
    }
    _contentSize = size;
    // Holds the buttons; `layoutDialog` stretches it over the whole layer.
    _menu = new QWidget(this);
    return true;
}

void DialogLayer::setTitle(int fontSize, const engine::Color3B& color, const std::string& text)
{
    // A later call reuses the same label, so a new title replaces the old one.
    if (!_titleLabel)
        _titleLabel = new QLabel(this);
    _titleLabel->setTextFormat(Qt::PlainText);
    _titleLabel->setFont(engine::fontOfSize(float(fontSize)));
    engine::setTextColor(_titleLabel, color);
    _titleLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    _titleLabel->setText(QString::fromStdString(text));
    // Sizes the label to its text now, since `layoutDialog` places it by that size.
    _titleLabel->adjustSize();
    _titleLabel->hide();
}

void DialogLayer::setContentText(int fontSize, int padX, int padY, const engine::Color3B& color, const std::string& text)
{
    if (!_contentLabel)
        _contentLabel = new QLabel(this);
    _contentLabel->setTextFormat(Qt::PlainText);
    _contentLabel->setFont(engine::fontOfSize(float(fontSize)));
    engine::setTextColor(_contentLabel, color);
    _contentLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    _contentLabel->setWordWrap(true);
    // Wrapping width is 20 times the font size, e.g. 320 design pixels for size 16, then converted
    // to window pixels.
    _contentLabel->setMaximumWidth(engine::toWindowPixels(20.0f * float(fontSize)));
    _contentLabel->setText(QString::fromStdString(text));
    _contentLabel->adjustSize();
    _contentLabel->hide();
    paddingX = padX;
    paddingY = padY;
}

bool DialogLayer::addButton(const std::string& normalImage, const std::string& selectedImage, const std::string& title,
                            int tag)
{
    auto* button = new QPushButton(QString::fromStdString(title), _menu);
    button->setStyleSheet(engine::imageButtonStyle(normalImage, selectedImage) + "QPushButton { color: white; }");
    button->setFont(engine::fontOfSize(16.0f));
    // Button size is the normal image times the content scale, e.g. a 100x40 image at scale 2
    // gives 200x80 design pixels.
    const Size size = scaledSize(imageSize(engine::loadImage(normalImage)), contentScale());
    button->resize(engine::toWindowPixels(size.width), engine::toWindowPixels(size.height));
    engine::setTag(button, tag);
    connectButton(button);
    _buttons.push_back(button);
    // With a single button it is only the default, so Escape presses nothing. Each later button
    // replaces the escape button.
    if (_buttons.size() == 1)
        setDefaultButton(button);
    else
        setEscapeButton(button);
    return true;
}

void DialogLayer::showOver(QWidget* scene)
{
    // Reparenting raises ParentChange, which makes `event` stretch the layer over the scene;
    // `show` then triggers the layout.
    setParent(scene);
    show();
    raise();
}

void DialogLayer::buttonCallback(QWidget* sender)
{
    // The base dialog passes no record.
    if (callback)
        callback(sender, nullptr);
    // Runs after the callback, so the callback still sees a live dialog and sender.
    engine::removeWithCleanup(this);
}

void DialogLayer::setPosition(const Vec2& position)
{
    // From now on `panelPosition` returns this point instead of centring.
    _hasPosition = true;
    _position = position;
    placePanel();
}

void DialogLayer::connectButton(QPushButton* button)
{
    // The connection uses this dialog as its context, so it ends when the dialog goes.
    connect(button, &QPushButton::clicked, this, [this, button] { buttonCallback(button); });
}

void DialogLayer::setPanel(QWidget* panel)
{
    _panel = panel;
    panel->setParent(this);
    // Replaces any size given at creation.
    _contentSize = engine::designSizeOf(panel);
    placePanel();
}

Vec2 DialogLayer::panelPosition() const
{
    if (_hasPosition)
        return _position;
    const Size win = engine::Director::getInstance()->getWinSize();
    // Example: a 960x640 window and a 400x300 panel give (280, 170).
    return {(win.width - _contentSize.width) / 2.0f, (win.height - _contentSize.height) / 2.0f};
}

void DialogLayer::placePanel()
{
    if (_panel)
        engine::placeWidget(_panel, panelPosition(), Vec2(0.0f, 0.0f), _contentSize);
}

void DialogLayer::resizePanelKeepingTop(float height)
{
    const Size win = engine::Director::getInstance()->getWinSize();
    const Vec2 position = panelPosition();
    // The top edge is clamped to the window. Example: a 640-high window, y 400 and height 300 give
    // a top of 640. A new height of 200 then puts y at 440; a height of 700 puts y at 0.
    const float top = std::min(position.y + _contentSize.height, win.height);
    _contentSize.height = height;
    // `setPosition` also re-places the panel.
    setPosition(Vec2(position.x, std::max(0.0f, top - height)));
}

void DialogLayer::layoutDialog()
{
    // Panel dialogs are only placed; the generic layout below is skipped.
    if (_panel) {
        placePanel();
        return;
    }
    const Size win = engine::Director::getInstance()->getWinSize();
    const Vec2 centre(win.width / 2.0f, win.height / 2.0f);
    Size dialogSize = _contentSize;
    // A background overrides any given size: the dialog takes the scaled image size. Without a
    // background the given size is kept, or zero stays zero.
    if (_contentSize == Size::ZERO || _background) {
        dialogSize = _background ? scaledSize(imageSize(_background->pixmap()), contentScale()) : Size::ZERO;
        if (_background) {
            engine::placeWidget(_background, centre, Vec2(0.5f, 0.5f), dialogSize);
            _background->show();
        }
    }
    // Covers the layer and sits above the background, so buttons stay clickable on top.
    _menu->setGeometry(rect());
    _menu->raise();
    // n buttons divide the width into n+1 gaps. Example: width 400 with two buttons gives spacing
    // 133.3, so the buttons sit at 133.3 and 266.7 from the left edge.
    const float spacing = dialogSize.width / float(_buttons.size() + 1);
    for (std::size_t i = 0; i < _buttons.size(); ++i) {
        const Vec2 position(centre.x - dialogSize.width / 2.0f + float(i + 1) * spacing,
                            centre.y - 0.36f * dialogSize.height);
        engine::placeWidget(_buttons[i], position, Vec2(0.5f, 0.5f), engine::designSizeOf(_buttons[i]));
    }
    if (_titleLabel) {
        // Anchored by its top centre, 5 below the dialog's top edge.
        engine::placeWidget(_titleLabel, centre + Vec2(0.0f, dialogSize.height / 2.0f - 5.0f), Vec2(0.5f, 1.0f),
                            engine::designSizeOf(_titleLabel));
        _titleLabel->show();
        _titleLabel->raise();
    }
    if (_contentLabel) {
        // Centred 20 above the dialog centre.
        engine::placeWidget(_contentLabel, centre + Vec2(0.0f, 20.0f), Vec2(0.5f, 0.5f),
                            engine::designSizeOf(_contentLabel));
        _contentLabel->show();
        _contentLabel->raise();
    }
}

void DialogLayer::fillParent()
{
    if (parentWidget())
        setGeometry(parentWidget()->rect());
}

bool DialogLayer::event(QEvent* event)
{
    // A dialog moved to a new parent covers it at once.
    if (event->type() == QEvent::ParentChange)
        fillParent();
    return engine::Layer::event(event);
}

void DialogLayer::showEvent(QShowEvent* event)
{
    engine::Layer::showEvent(event);
    fillParent();
    layoutDialog();
    // Takes focus so that Escape and Return reach `keyPressEvent`.
    setFocus();
}

// While shown, the dialog takes every event that reaches it, so nothing underneath gets it.
void DialogLayer::mousePressEvent(QMouseEvent* event) { event->accept(); }
void DialogLayer::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }
void DialogLayer::mouseDoubleClickEvent(QMouseEvent* event) { event->accept(); }
void DialogLayer::mouseMoveEvent(QMouseEvent* event) { event->accept(); }
void DialogLayer::wheelEvent(QWheelEvent* event) { event->accept(); }

void DialogLayer::keyPressEvent(QKeyEvent* event)
{
    // Keys are accepted even when unhandled, so they never reach the scene below.
    event->accept();
    const int key = event->key();
    if (key == Qt::Key_Escape)
        pressButton(_escapeButton);
    else if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !focusedFieldTakesEnter())
        pressButton(_defaultButton);
}

void DialogLayer::keepEnterInField(QWidget* field) { field->setProperty(kTakesEnter, true); }

bool DialogLayer::focusedFieldTakesEnter() const
{
    const QWidget* focused = focusWidget();
    // An unset property converts to false, so ordinary fields let Return press the default button.
    return focused && focused->property(kTakesEnter).toBool();
}

void DialogLayer::pressButton(QPushButton* button)
{
    // The button is null when none was set; disabled or hidden buttons are ignored.
    if (!button || !button->isEnabled() || button->isHidden())
        return;
    // Focus moves first, so the field being edited is left before the click is handled.
    button->setFocus();
    button->click();
}

// Releases are swallowed like presses.
void DialogLayer::keyReleaseEvent(QKeyEvent* event) { event->accept(); }
