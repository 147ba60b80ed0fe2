#pragma once

// A user filling a dialog's form: typing into a named field, clicking a named button.
#include "engine/ui/Layout.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace testsupport {

// Replaces the text of the field `field` under root by typing `text`.
inline void typeInto(QWidget* root, const char* field, const QString& text)
{
    auto* edit = engine::findWidget<QLineEdit>(root, field);
    edit->clear();
    QTest::keyClicks(edit, text);
}

inline void clickButton(QWidget* root, const char* button)
{
    QTest::mouseClick(engine::findWidget<QPushButton>(root, button), Qt::LeftButton);
}

} // namespace testsupport
