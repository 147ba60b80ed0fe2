#pragma once

#include "engine/platform/DesktopPorts.h"

#include <functional>

class QFileDialog;
class QWidget;

namespace engine {

// The file choosers as modal file dialogs over the host's window, centred over the widget `over` gives
// while it is shown (the panel a choice is made for, so that the rest of the window stays in sight), else
// over the window. Filters are Qt name filters separated by ";;". The save dialog accepts new names and
// never asks about overwriting.
class QtFileDialogs final : public FileDialogs {
public:
    explicit QtFileDialogs(QWidget* host, std::function<QWidget*()> over = {}) : _host(host), _over(std::move(over)) {}

    std::optional<std::string> chooseOpenFile(const std::string& title, const std::string& filter) override;
    std::optional<std::string> chooseSaveFile(const std::string& title, const std::string& filter,
                                              const std::string& suggestedName) override;

private:
    std::optional<std::string> run(QFileDialog& dialog) const;

    QWidget* _host;
    std::function<QWidget*()> _over;
};

} // namespace engine
