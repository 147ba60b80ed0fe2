#pragma once

#include "engine/ui/Layout.h"
#include "print/job/PrintSliceResultDlg.h"
#include "print/job/ProgressDial.h"

#include <QWidget>

namespace printtest {

// The progress dial of a slice result dialog, found by its tag as the dialog's layout has it.
inline const print::ProgressDial* resultDial(const PrintSliceResultDlg* dialog)
{
    for (const QWidget* child : dialog->findChildren<QWidget*>())
        if (engine::getTag(child) == PrintSliceResultDlg::TAG_DIAL)
            return dynamic_cast<const print::ProgressDial*>(child);
    return nullptr;
}

} // namespace printtest
