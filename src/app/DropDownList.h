#pragma once

#include "engine/math/Geometry.h"

#include <QWidget>

#include <functional>
#include <string>

class QLabel;
class QListWidget;
class QPushButton;

// A combo box named "DropDown": a button showing the chosen text that opens a list of texts below it.
// Every pick calls `changeCallback`, a pick of the current item included; a click outside or Escape closes
// the list.
class DropDownList : public QWidget {
public:
    static constexpr float ROW_HEIGHT = 36.0f;

    // A parentless widget, or null.
    static DropDownList* create(const std::string& text, const std::string& normalImage, const std::string& selectedImage);
    bool initWithLabel(const std::string& text, const std::string& normalImage, const std::string& selectedImage);
    ~DropDownList() override;

    // An item shown in a face of a font file; its whole text is its tooltip, as a list wider than the screen
    // cuts it.
    void addItem(int fontSize, const std::string& text, const std::string& fontFile, int fontFace = 0);
    void setSelectedIndex(int index);
    std::string getSelectedText() const;
    void open();
    void close();
    // A row of the open list was picked.
    void onListEvent(int row);

    QListWidget* listView = nullptr;
    QLabel* label = nullptr;
    QPushButton* button = nullptr;
    bool isOpen = false;
    int selectedIndex = 0;
    std::function<void()> changeCallback;

protected:
    DropDownList() = default;

private:
    void setItemColor(int row, int r, int g, int b);
    // The button shows the row's text, whole in its tooltip.
    void showChosenText(int row);
    // As wide as its widest text, at least as the button and at most as the screen, and as high as its rows,
    // up to a number of them.
    void fitListToItems();

    engine::Size _buttonSize;
};
