#pragma once

#include "engine/render/Node.h"

class LetterModel;

// The container of the letter sprites in a 3D view: one sprite per letter, z-order 1, tagged with the
// letter's id. Removing letters here also removes them from the document.
class Model3DDrawNode : public engine::Node {
public:
    static constexpr float DELETE_SCALE_TIME = 0.4f;
    static constexpr float DELETE_MOVE_TIME = 0.8f;

    static Model3DDrawNode* create();

    void addModel(const LetterModel& letter);
    void removeModel(int id);
    void clearModels();
    // Shrinks, spins and moves the letter's sprite away, then removes it and clears the document's busy
    // flag (set by the caller); the letter leaves the document at once.
    void removeModelAnimated(LetterModel letter);
    void refreshModelMesh(const LetterModel& letter);
    void refreshModelColors(const LetterModel& letter);
};
