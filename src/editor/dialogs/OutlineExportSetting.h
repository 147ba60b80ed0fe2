#pragma once

#include "app/DialogLayer.h"
#include "editor/commands/PltExport.h"

#include <array>
#include <functional>
#include <vector>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QLabel;

namespace editor {

// The options of the plotter export: which of the four cut-outline kinds to write and by how many percent
// to scale them. Modal over the scene; OK is enabled exactly while a kind is ticked.
class OutlineExportSetting : public DialogLayer {
public:
    static constexpr int TAG_OK = 1;
    static constexpr int TAG_CANCEL = 0;
    static constexpr double MAX_PERCENT = 5.0;

    // Called with the chosen options when OK is pressed.
    using ResultHandler = std::function<void(const editor::OutlineExportOptions& options)>;

    // A parentless dialog, or null when its layout cannot be loaded.
    static OutlineExportSetting* create();
    // The dialog named "outlineDlg" shown over `scene` for these letters, or null (nothing shown) when no
    // letter has an outline to export.
    static OutlineExportSetting* openFor(QWidget* scene, const std::vector<LetterModel>& letters,
                                         ResultHandler onChosen);

    bool init();
    // Disables and unticks the kinds (top inner, top outer, bottom inner, bottom outer) that no letter has.
    void setAvailableOutlines(bool topInner, bool topOuter, bool bottomInner, bool bottomOuter);
    void onCheckBox(QCheckBox* box);
    void onBtnDir(QPushButton* button);
    // The percentage field took (attached) or gave up (detached) the keyboard.
    void onScaleFieldEvent(QLineEdit* field, bool attached);
    // OK reports the options to the result callback (data: the OutlineExportOptions); every button closes.
    void buttonCallback(QWidget* sender) override;

    editor::OutlineExportOptions options() const;

protected:
    OutlineExportSetting() = default;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateOkButton();

    std::array<QCheckBox*, 4> _boxes{};
    std::array<bool, 4> _kinds{};
    bool _negative = true;
    QPushButton* _dirButton = nullptr;
    QPushButton* _okButton = nullptr;
    QLineEdit* _scaleField = nullptr;
    QLabel* _scaleBackground = nullptr;
};

} // namespace editor
