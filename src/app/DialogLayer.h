#pragma once

#include "engine/math/Color.h"
#include "engine/math/Geometry.h"
#include "engine/math/Vec2.h"

#include "engine/render/Scene.h"

#include <functional>
#include <string>
#include <vector>

class QLabel;
class QPushButton;

// Base of the pop-up dialogs: a layer over the whole scene that takes every mouse and key event while it
// is shown, with a panel (background image or layout), a row of buttons, a title and a content text.
// A button press reports the button to `callback` and closes the dialog; receivers tell buttons apart
// by their tag. Return presses the default button (OK) and Escape the escape button (Cancel, or Close).
class DialogLayer : public engine::Layer {
public:
    // The sender and, for dialogs that return a record, a pointer to it (null otherwise).
    using Callback = std::function<void(QWidget* sender, void* data)>;

    // A parentless dialog, or null when it has neither a background image nor a content size.
    static DialogLayer* create(const std::string& backgroundImage, const engine::Size& size);

    virtual bool initWithBackground(const std::string& backgroundImage, const engine::Size& size);
    void setTitle(int fontSize, const engine::Color3B& color, const std::string& text);
    void setContentText(int fontSize, int paddingX, int paddingY, const engine::Color3B& color, const std::string& text);
    // The first button added is the default button; of two or more, the last is the escape button.
    bool addButton(const std::string& normalImage, const std::string& selectedImage, const std::string& title, int tag);
    virtual void buttonCallback(QWidget* sender);
    // Shows the dialog over a scene, on top of what the scene shows.
    void showOver(QWidget* scene);

    // Size of the dialog's panel in design pixels.
    engine::Size getContentSize() const { return _contentSize; }
    // Places the panel by its lower-left corner in engine coordinates; centred until then.
    void setPosition(const engine::Vec2& position);

    QWidget* getMenu() const { return _menu; }
    QLabel* getBackground() const { return _background; }
    QLabel* getTitleLabel() const { return _titleLabel; }

    Callback callback;
    int paddingX = 0;
    int paddingY = 0;

protected:
    DialogLayer();

    void setContentSize(const engine::Size& size) { _contentSize = size; }
    // Gives a layout's panel a new height with its top edge where it was: it grows downward, and rises only
    // as far as it must to stay inside the window.
    void resizePanelKeepingTop(float height);
    // Lays out background, buttons, title and content when the dialog is shown; dialogs built from a
    // layout file replace it.
    virtual void layoutDialog();
    // A layout file's root as the dialog's panel; its size becomes the content size.
    void setPanel(QWidget* panel);
    QWidget* getPanel() const { return _panel; }
    // Runs buttonCallback when the button is clicked.
    void connectButton(QPushButton* button);
    // Return presses `button` while it is enabled, unless the focused field takes Enter itself.
    void setDefaultButton(QPushButton* button) { _defaultButton = button; }
    // Escape presses `button` while it is enabled.
    void setEscapeButton(QPushButton* button) { _escapeButton = button; }
    // Enter in this field applies the field's value and does not press the default button.
    static void keepEnterInField(QWidget* field);

    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void fillParent();
    void placePanel();
    // The panel's lower-left corner in engine coordinates: the one set, or the centred one.
    engine::Vec2 panelPosition() const;
    // Presses the button as a click would, after the focused field has been left.
    static void pressButton(QPushButton* button);
    bool focusedFieldTakesEnter() const;

    engine::Size _contentSize;
    QWidget* _menu = nullptr;
    QLabel* _background = nullptr;
    QLabel* _titleLabel = nullptr;
    QLabel* _contentLabel = nullptr;
    QWidget* _panel = nullptr;
    std::vector<QPushButton*> _buttons;
    QPushButton* _defaultButton = nullptr;
    QPushButton* _escapeButton = nullptr;
    bool _hasPosition = false;
    engine::Vec2 _position;
};
