// The print workspace's layout: every widget the workspace looks up is there, of its class, in its panel.
#include "engine/ui/Layout.h"
#include "support/WidgetNesting.h"

#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Each kind picks the widget class that engine::findWidget is asked for, so a widget with the
// right name but another class fails its row.
enum class Kind { Button, Label, Panel, List };

// One row of the layout table: the object name to look up, the class it must have, and the panel
// it must sit inside.
struct Expected {
    const char* name;
    Kind kind;
    const char* panel; // the named panel it must lie in; "" for anywhere in the layout
};

// Turns the row's kind into the matching findWidget template call; the test catches std::exception
// around this call, so a lookup that throws fails only its own row.
QWidget* findOfKind(const QWidget* root, const std::string& name, Kind kind)
{
    switch (kind) {
    case Kind::Button: return engine::findWidget<QPushButton>(root, name);
    case Kind::Label: return engine::findWidget<QLabel>(root, name);
    case Kind::Panel: return engine::findWidget<QFrame>(root, name);
    case Kind::List: return engine::findWidget<QListWidget>(root, name);
    }
    // Reached only if kind holds a value outside the four enumerators.
    return nullptr;
}

TEST(PrintLayoutTest, EveryWidgetIsThereWithItsClassAndPanel)
{
    using K = Kind;
    // Each row is checked on its own, so the order does not matter; panels nest, e.g. Text_job
    // must lie in Panel_CurPrinter, which itself must lie in Panel_Printer.
    const Expected table[] = {
        {"BtnReturn", K::Button, ""},
        {"BtnModelPrint", K::Button, ""},
        {"Panel_1", K::Panel, ""},
        {"BtnMove", K::Button, "Panel_1"},
        {"BtnRotate", K::Button, "Panel_1"},
        {"BtnFace", K::Button, "Panel_1"},
        {"Panel_Printer", K::Panel, ""},
        {"Button_Add", K::Button, "Panel_Printer"},
        {"Button_Cloud", K::Button, "Panel_Printer"},
        {"ListPrinters", K::List, "Panel_Printer"},
        {"ListJob", K::List, "Panel_Printer"},
        {"Panel_CurPrinter", K::Panel, "Panel_Printer"},
        {"Text_job", K::Label, "Panel_CurPrinter"},
        {"Text_Time", K::Label, "Panel_CurPrinter"},
        {"Text_remainTime", K::Label, "Panel_CurPrinter"},
        {"Text_ExtrueTmp", K::Label, "Panel_CurPrinter"},
        {"Text_PlatTmp", K::Label, "Panel_CurPrinter"},
        {"Text_JobID", K::Label, "Panel_CurPrinter"},
        {"Button_Stop", K::Button, "Panel_CurPrinter"},
        {"Button_Cancel", K::Button, "Panel_CurPrinter"},
        {"Button_Job", K::Button, "Panel_CurPrinter"},
        {"Btn_BreakUp", K::Button, ""},
        {"PannelModelTree", K::Panel, ""},
        {"PannelPrintTaskList", K::Panel, ""},
        {"PanelSize", K::Panel, ""},
        {"TextLength", K::Label, "PanelSize"},
        {"TextWidth", K::Label, "PanelSize"},
        {"TextHeight", K::Label, "PanelSize"},
        {"ButtonL", K::Label, "PanelSize"},
        {"ButtonW", K::Label, "PanelSize"},
        {"ButtonH", K::Label, "PanelSize"},
        {"Button_Login", K::Button, ""},
        {"Text_Username", K::Label, ""},
        {"Btn_OneWord", K::Button, ""},
    };
    // The unique_ptr owns the loaded root, so the whole widget tree is deleted when the test ends,
    // whatever the outcome.
    const std::unique_ptr<QWidget> root(engine::loadLayout("printlayer"));
    ASSERT_TRUE(root) << "printlayer.ui does not load";
    for (const Expected& row : table) {
        // Tags every failure raised in this iteration with the row's name.
        SCOPED_TRACE(row.name);
        QWidget* widget = nullptr;
        try {
            widget = findOfKind(root.get(), row.name, row.kind);
        } catch (const std::exception& error) {
            ADD_FAILURE() << error.what();
            continue;
        }
        // Rows whose panel string is empty skip the nesting check; the others must lie inside the
        // named panel.
        if (*row.panel) {
            EXPECT_TRUE(testsupport::liesIn(widget, row.panel)) << row.name << " is not inside " << row.panel;
        }
    }
}

} // namespace
