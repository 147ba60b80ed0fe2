#include "engine/platform/MessageBoxMessages.h"

#include "engine/platform/OpenQuestions.h"
#include "engine/ui/WidgetHelpers.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace engine {
namespace {

// Room a title bar takes beside its title: the window's icon and its three buttons, with their margins.
constexpr int kTitleBarControls = 160;

// A short message makes a narrow box, whose title bar would elide the title: the box keeps the width of
// its title, set in bold as title bars do, beside the title bar's controls.
void keepTitleWidth(QMessageBox& box)
{
    QFont bold = box.font();
    bold.setBold(true);
    const int width = QFontMetrics(bold).horizontalAdvance(box.windowTitle()) + kTitleBarControls;
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                      grid->columnCount());
}

// Messages name files and carry the service's words: their text is never read as markup.
void showPlain(QMessageBox& box)
{
    box.setTextFormat(Qt::PlainText);
    keepTitleWidth(box);
    box.exec();
}

void showMessageBox(QWidget* host, QMessageBox::Icon icon, const std::string& title, const std::string& text,
                    const std::string& ok)
{
    QMessageBox box(icon, qText(title), qText(text), QMessageBox::NoButton, host);
    box.addButton(qText(ok), QMessageBox::AcceptRole);
    showPlain(box);
}

} // namespace

// A message that comes while a question is open waits for its answer; it is dropped with its host.
void MessageBoxMessages::showBox(int icon, const std::string& title, const std::string& text)
{
    QObject* context = _host ? static_cast<QObject*>(_host) : QCoreApplication::instance();
    afterQuestions(context, [host = QPointer<QWidget>(_host), icon, title, text, buttonText = _buttonText] {
        showMessageBox(host, static_cast<QMessageBox::Icon>(icon), title, text, buttonText("TIP_OK"));
    });
}

void MessageBoxMessages::showMessage(const std::string& title, const std::string& text)
{
    showBox(QMessageBox::Information, title, text);
}

void MessageBoxMessages::showWarning(const std::string& title, const std::string& text)
{
    showBox(QMessageBox::Warning, title, text);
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
