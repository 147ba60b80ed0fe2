#include "engine/platform/QtFileDialogs.h"

#include <QFileDialog>

namespace engine {
namespace {

std::optional<std::string> runDialog(QFileDialog& dialog)
{
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().front().toStdString();
}

} // namespace

std::optional<std::string> QtFileDialogs::chooseOpenFile(const std::string& title, const std::string& filter)
{
    QFileDialog dialog(_host, QString::fromStdString(title));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(QString::fromStdString(filter));
    return runDialog(dialog);
}

std::optional<std::string> QtFileDialogs::chooseSaveFile(const std::string& title, const std::string& filter,
                                                         const std::string& suggestedName)
{
    QFileDialog dialog(_host, QString::fromStdString(title));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setNameFilter(QString::fromStdString(filter));
    if (!suggestedName.empty())
        dialog.selectFile(QString::fromStdString(suggestedName));
    return runDialog(dialog);
}

} // namespace engine
