#pragma once

#include "app/DialogLayer.h"
#include "editor/dialogs/TextDialogRules.h"
#include "engine/platform/DesktopPorts.h"
#include "import/TextOutlineParams.h"

#include <string>
#include <vector>

class DropDownList;
class QLabel;
class QLineEdit;
class QPushButton;

namespace engine {
class ControlStepper;
}

namespace editor {

// The text dialog of "Text3D.ui", named "textDlg": the text, its font (`offeredFonts`: in the Chinese and
// Japanese UI the face that draws the language first, then the program's fonts, then every installed face),
// size and spacing. Both buttons hand the filled parameters to `callback` (data: a
// TextOutlineParams*, valid during the call) and close it; OK has tag 1, Cancel tag 0. OK is enabled only
// for a text with a character other than a blank.
class Text3DDlg : public DialogLayer {
public:
    static constexpr int TAG_OK = 1;
    static constexpr int TAG_CANCEL = 0;

    // Null when the layout cannot be loaded. The store gives the "LANGUAGE" the installed fonts are named in.
    static Text3DDlg* create(engine::PreferenceStore& store = engine::userPreferences());
    virtual bool init(engine::PreferenceStore& store);
    // Fills the display names and the dialog's fonts, index for index.
    void collectFonts(std::vector<std::string>& names, int language);
    void buttonCallback(QWidget* sender) override;

    const std::vector<FontEntry>& fonts() const { return _fonts; }

protected:
    Text3DDlg() = default;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildFontList(const std::vector<std::string>& names);
    void buildSteppers();
    engine::ControlStepper* makeStepper(const char* name, const char* valueLabel, int minimum, int maximum, int start,
                                        int step);
    void onFontSelected();
    // The field shows the text in the chosen face, and the characters it lacks in the faces the letters take
    // them from.
    void showTextInChosenFont();
    void onStepperChanged();
    void onTextChanged();
    void setInputHighlight(bool highlighted);

    TextOutlineParams _parameters;
    QWidget* _content = nullptr;
    QLineEdit* _textField = nullptr;
    QLabel* _inputBackground = nullptr;
    QPushButton* _okButton = nullptr;
    DropDownList* _fontList = nullptr;
    engine::ControlStepper* _sizeStepper = nullptr;
    engine::ControlStepper* _spaceStepper = nullptr;
    std::vector<FontEntry> _fonts;
    int _language = -1;
};

} // namespace editor
