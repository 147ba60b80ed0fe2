#include "Notices.h"

#include "MessageDlg.h"
#include "engine/platform/OpenQuestions.h"
#include "engine/ui/Layout.h"

#include <QPushButton>

namespace {

constexpr const char* kNoticeProperty = "lumarixNotice";
// The title and content a notice shows, to tell a repeated one.
constexpr const char* kNoticeTextProperty = "lumarixNoticeText";

QString noticeText(const std::string& title, const std::string& content)
{
    return QString::fromStdString(title + '\n' + content);
}

// Whether a notice with that text is over the host, shown or waiting.
bool isOpen(QWidget* host, const QString& text)
{
    for (QWidget* child : host->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child->property(kNoticeProperty).toBool() && child->property(kNoticeTextProperty).toString() == text)
            return true;
    return false;
}

// The newest notice still over the host, shown or waiting; null when there is none.
QWidget* lastNotice(QWidget* host)
{
    QWidget* last = nullptr;
    for (QWidget* child : host->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child->property(kNoticeProperty).toBool())
            last = child;
    return last;
}

void bringUp(MessageDlg* dialog)
{
    dialog->show();
    dialog->raise();
}

void showNoticeNow(QWidget* host, const std::string& title, const std::string& content)
{
    const QString text = noticeText(title, content);
    if (isOpen(host, text))
        return;
    MessageDlg* dialog = MessageDlg::create(title, content);
    if (!dialog)
        return;
    dialog->setProperty(kNoticeTextProperty, text);
    // A notice asks nothing: OK is its only answer.
    engine::findWidget<QPushButton>(dialog, "ButtonCancel")->hide();
    QWidget* before = lastNotice(host);
    dialog->setProperty(kNoticeProperty, true);
    dialog->setParent(host);
    if (!before) {
        bringUp(dialog);
        return;
    }
    QObject::connect(before, &QObject::destroyed, dialog, [dialog] { bringUp(dialog); });
}

} // namespace

void showNotice(QWidget* host, const std::string& title, const std::string& content)
{
    engine::afterQuestions(host, [host, title, content] { showNoticeNow(host, title, content); });
}
