#include "engine/platform/MessageBoxMessages.h"

#include "engine/ui/WidgetHelpers.h"
#include <QMessageBox>
#include <QPushButton>

namespace engine {
namespace {


} // namespace

void MessageBoxMessages::showMessage(const std::string& title, const std::string& text)
{
    QMessageBox box(QMessageBox::Information, qText(title), qText(text), QMessageBox::NoButton, _host);
    box.addButton(qText(_buttonText("TIP_OK")), QMessageBox::AcceptRole);
    box.exec();
}

bool MessageBoxMessages::askOkCancel(const std::string& title, const std::string& text)
{
    QMessageBox box(QMessageBox::Question, qText(title), qText(text), QMessageBox::NoButton, _host);
    QPushButton* ok = box.addButton(qText(_buttonText("TIP_OK")), QMessageBox::AcceptRole);
    QPushButton* cancel = box.addButton(qText(_buttonText("TIP_CANCEL")), QMessageBox::RejectRole);
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    box.exec();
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
    box.exec();
    if (box.clickedButton() == save)
        return SaveAnswer::Save;
    return box.clickedButton() == discard ? SaveAnswer::DontSave : SaveAnswer::Cancel;
}

} // namespace engine
