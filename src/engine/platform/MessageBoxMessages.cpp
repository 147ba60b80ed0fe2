#include "engine/platform/MessageBoxMessages.h"

#include "engine/ui/WidgetHelpers.h"
#include <QMessageBox>
#include <QPushButton>

namespace engine {
namespace {


// Messages name files and carry the service's words: their text is never read as markup.
void showPlain(QMessageBox& box)
{
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace

void MessageBoxMessages::showMessage(const std::string& title, const std::string& text)
{
    QMessageBox box(QMessageBox::Information, qText(title), qText(text), QMessageBox::NoButton, _host);
    box.addButton(qText(_buttonText("TIP_OK")), QMessageBox::AcceptRole);
    showPlain(box);
}

bool MessageBoxMessages::askOkCancel(const std::string& title, const std::string& text)
{
    QMessageBox box(QMessageBox::Question, qText(title), qText(text), QMessageBox::NoButton, _host);
    QPushButton* ok = box.addButton(qText(_buttonText("TIP_OK")), QMessageBox::AcceptRole);
    QPushButton* cancel = box.addButton(qText(_buttonText("TIP_CANCEL")), QMessageBox::RejectRole);
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    showPlain(box);
    return box.clickedButton() == ok;
}

SaveAnswer MessageBoxMessages::askSaveChanges(const std::string& title, const std::string& text)
{
    QMessageBox box(QMessageBox::Question, qText(title), qText(text), QMessageBox::NoButton, _host);
    QPushButton* save = box.addButton(qText(_buttonText("TIP_SAVE")), QMessageBox::AcceptRole);
    QPushButton* discard = box.addButton(qText(_buttonText("TIP_DONTSAVE")), QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton(qText(_buttonText("TIP_CANCEL")), QMessageBox::RejectRole);
    box.setDefaultButton(save);
    box.setEscapeButton(cancel);
    showPlain(box);
    if (box.clickedButton() == save)
        return SaveAnswer::Save;
    return box.clickedButton() == discard ? SaveAnswer::DontSave : SaveAnswer::Cancel;
}

} // namespace engine
