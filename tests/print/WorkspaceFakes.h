#pragma once

#include "PlateFixtures.h"
#include "PrintFixtures.h"

#include "print/PrintWorkspace.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace printtest {

// Model indices written as a list.
inline std::vector<unsigned> indices(std::initializer_list<unsigned> list) { return list; }

// Records what the workspace asks of the screen.
class RecordingPlateView final : public print::PlateView {
public:
    void showGizmoAt(int index, const engine::Vec3& centre) override
    {
        gizmoModel_ = index;
        gizmoCentre = centre;
    }
    void hideGizmo() override { gizmoModel_ = -1; }
    int gizmoModel() const override { return gizmoModel_; }
    void setGizmoMode(int mode) override { gizmoMode = mode; }
    void showTip(const std::string& key, int number) override { tips.push_back(key + " " + std::to_string(number)); }

    int gizmoModel_ = -1;
    engine::Vec3 gizmoCentre;
    int gizmoMode = -1;
    std::vector<std::string> tips;
};

// A box letter of the given name, `size` mm square and `height` mm high, its lower left corner at (x, y).
inline LetterModel namedBox(const std::string& name, float size, float x = 0.0f, float y = 0.0f, float height = 10.0f)
{
    LetterModel letter = testplate::boxLetter(size, size, x, y, height);
    letter.name = name;
    return letter;
}

// A workspace over scripted digits and a seeded packer.
struct WorkspaceRig {
    RecordingPlateView view;
    FixedRandom random{37};
    print::PrintWorkspace workspace{view, random, std::mt19937(7)};

    WorkspaceRig() = default;
    // A rig whose packer starts from the given seed.
    explicit WorkspaceRig(unsigned seed) : workspace{view, random, std::mt19937(seed)} {}

    // Loads the letters and enters as the scene does, word for word or not.
    void enter(const std::vector<LetterModel>& letters, bool wordForWord = false)
    {
        workspace.load(letters);
        if (!wordForWord)
            workspace.onToggleWordLayout();
        workspace.enter();
    }
    std::vector<unsigned> task() const { return workspace.models().currentTask().modelIndices; }
    const LetterModel& letter(std::size_t i) const { return workspace.letters()[i]; }
};

} // namespace printtest
