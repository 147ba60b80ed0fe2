#include "engine/platform/MessageBoxMessages.h"

#include <QMessageBox>
#include <QPushButton>

namespace engine {
namespace {

QString qText(const std::string& text) { return QString::fromStdString(text); }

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

} // namespace engine
