#include "engine/platform/MessageBoxMessages.h"

#include "engine/platform/OpenQuestions.h"
#include "engine/ui/WidgetHelpers.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace engine {
namespace {

// Messages name files and carry the service's words: their text is never read as markup.
void showPlain(QMessageBox& box)
{
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void showMessageBox(QWidget* host, const std::string& title, const std::string& text, const std::string& ok)
{
    QMessageBox box(QMessageBox::Information, qText(title), qText(text), QMessageBox::NoButton, host);
    box.addButton(qText(ok), QMessageBox::AcceptRole);
    showPlain(box);
}

} // namespace

// A message that comes while a question is open waits for its answer; it is dropped with its host.
void MessageBoxMessages::showMessage(const std::string& title, const std::string& text)
{
    QObject* context = _host ? static_cast<QObject*>(_host) : QCoreApplication::instance();
    afterQuestions(context, [host = QPointer<QWidget>(_host), title, text, buttonText = _buttonText] {
        showMessageBox(host, title, text, buttonText("TIP_OK"));
    });
}

bool MessageBoxMessages::askOkCancel(const std::string& title, const std::string& text)
{
    const OpenQuestion open;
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
    const OpenQuestion open;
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
