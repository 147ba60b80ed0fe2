#pragma once

#include "app/DialogLayer.h"

// The update dialog from "UpdateDlg.ui" (400 x 360): the downloaded introduction text's title, version line
// and details, shown as plain text. OK opens the new package's page in the browser; both buttons close it.
class UpdateDlg : public DialogLayer {
public:
    static constexpr int TAG_CANCEL = 0;
    static constexpr int TAG_OK = 1;

    // A parentless dialog over the last check's introduction text, or null when its layout cannot be loaded.
    static UpdateDlg* create();
    bool init();
    void buttonCallback(QWidget* sender) override;

protected:
    UpdateDlg() = default;
};
