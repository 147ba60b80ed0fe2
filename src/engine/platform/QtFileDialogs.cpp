/*
 * Runs the Qt file dialogs behind the open and save choosers. Each chooser builds a dialog on the
 * stack, sets its mode and filter, and hands it to run, which places it, shows it modally and
 * turns the outcome into a path or nothing.
 */
#include "engine/platform/QtFileDialogs.h"

#include <QFileDialog>
#include <QScreen>

#include <algorithm>

namespace engine {

std::optional<std::string> QtFileDialogs::run(QFileDialog& dialog) const
{
    // The dialog is moved only when `over` gives a widget that is visible; otherwise Qt's own
    // placement over the host stands.
    if (QWidget* over = _over ? _over() : nullptr; over && over->isVisible()) {
        dialog.adjustSize();
        QRect placed(QPoint(0, 0), dialog.size());
        placed.moveCenter(over->mapToGlobal(over->rect().center()));
        if (const QScreen* screen = over->screen()) {
            const QRect available = screen->availableGeometry();
            // Right and bottom are clamped before left and top, so a dialog wider or taller than
            // the screen keeps its top-left corner in view: a 900-pixel-wide dialog on an 800-wide
            // area ends with its left edge at the area's left.
            placed.moveRight(std::min(placed.right(), available.right()));
            placed.moveBottom(std::min(placed.bottom(), available.bottom()));
            placed.moveLeft(std::max(placed.left(), available.left()));
            placed.moveTop(std::max(placed.top(), available.top()));
        }
        dialog.move(placed.topLeft());
    }
    // A cancelled dialog or an empty selection gives nullopt; otherwise only the first selected
    // path is returned.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().front().toStdString();
}

std::optional<std::string> QtFileDialogs::chooseOpenFile(const std::string& title, const std::string& filter)
{
    QFileDialog dialog(_host, QString::fromStdString(title));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(QString::fromStdString(filter));
    return run(dialog);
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
    return run(dialog);
}

} // namespace engine
