#pragma once

#include "engine/math/Geometry.h"

#include <QListWidget>

#include <functional>
#include <string>
#include <vector>

class QPushButton;

// A list of rows with check boxes whose row 0 is a root row with a title. Every row holds a
// "checkBox" button whose tag is its state (0 unchecked, 1 checked); item rows also hold "defaultBtn"
// (the row's background) and "defaultText". The root shows checked while at least one item row is.
class MyTreeListView : public QListWidget {
public:
    static constexpr float ROOT_HEIGHT = 48.0f;
    static constexpr float ROW_HEIGHT = 32.0f;

    // A parentless list with a root row, or null.
    static MyTreeListView* create(const engine::Size& size, const std::string& rootText, const std::string& rootBackground,
                                  const std::string& itemNormal, const std::string& itemSelected,
                                  const std::string& uncheckedImage, const std::string& checkedImage,
                                  const std::string& disabledImage);
    bool initWithImages(const engine::Size& size, bool withRoot, const std::string& rootText,
                        const std::string& rootBackground, const std::string& itemNormal, const std::string& itemSelected,
                        const std::string& unchecked, const std::string& checked, const std::string& disabled);

    bool addItem(const std::string& text);
    void removeAllItems();
    void setRootText(const std::string& text);
    void showRootCheckBox();
    int isItemChecked(int row) const;
    void setItemChecked(int row, bool checked);
    void setAllChecked(bool checked);
    void updateRootCheck();
    // The "checkBox" of a row, or null.
    QPushButton* checkBoxOf(int row) const;

    // Called with the row whenever a row is selected, by a click on it or on one of its buttons.
    std::function<void(int row)> onItemSelected;

    bool hasRoot = false;
    std::vector<std::string> itemTexts;
    std::string uncheckedImage;
    std::string checkedImage;
    std::string disabledImage;

protected:
    MyTreeListView() = default;

private:
    void setCheckState(QPushButton* checkBox, bool checked);
    QPushButton* makeCheckBox(QWidget* row, float rowHeight);
    int rowOfWidget(const QWidget* rowWidget) const;
    void selectRow(int row);
    void onCheckBoxReleased(QPushButton* checkBox, QWidget* rowWidget);

    engine::Size _size;
    std::string _itemNormal;
    std::string _itemSelected;
};
