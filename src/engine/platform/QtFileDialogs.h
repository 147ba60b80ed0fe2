#pragma once

#include "engine/platform/DesktopPorts.h"

class QWidget;

namespace engine {

// The file choosers as modal file dialogs over the host's window. Filters are Qt name filters
// separated by ";;". The save dialog accepts new names and never asks about overwriting.
class QtFileDialogs final : public FileDialogs {
public:
    explicit QtFileDialogs(QWidget* host) : _host(host) {}

    std::optional<std::string> chooseOpenFile(const std::string& title, const std::string& filter) override;
    std::optional<std::string> chooseSaveFile(const std::string& title, const std::string& filter,
                                              const std::string& suggestedName) override;

private:
    QWidget* _host;
};

} // namespace engine
