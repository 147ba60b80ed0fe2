#pragma once

#include "engine/render/DrawNode3D.h"

class BuildVolume;

namespace engine {
class Label;
}

// The printer's build volume in the print workspace: the framed bed, the 10 mm grid, the edges and axes,
// the three size labels and the six faces that turn red on the sides where the task's letters stick out.
// It draws a BuildVolume; the node itself holds no vertices.
class PrintBackGround : public engine::DrawNode3D {
public:
    static constexpr float LABEL_SIZE = 20.0f;
    // The labels' font: the program's own sans-serif font.
    static constexpr const char* LABEL_FONT = "fonts/DejaVuSans.ttf";

    // A box drawing the volume; null when the node cannot be made.
    static PrintBackGround* create(const BuildVolume& volume);
    bool initWithVolume(const BuildVolume& volume);
    // Empties the bed, grid, edges and faces and removes the labels.
    void clearBox();
    // Takes the faces' colours of the volume's last check.
    void showFaces(const BuildVolume& volume);

private:
    void addLabels(const BuildVolume& volume);

    engine::DrawNode3D* _bed = nullptr;
    engine::DrawNode3D* _grid = nullptr;
    engine::DrawNode3D* _edges = nullptr;
    engine::DrawNode3D* _faces = nullptr;
    std::vector<engine::Label*> _labels;
};
