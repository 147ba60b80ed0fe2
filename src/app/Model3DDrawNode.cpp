/*
 * Keeps one MySprite3D per letter under this node, tagged with the letter's id, and keeps the
 * document's letter list in step with it. addModel builds the sprite with a red outline effect,
 * and the refresh methods find a sprite by its tag. Removal erases the letter from the AppDocument
 * singleton too. The animated removal erases the letter at once, runs a shrink, move and spin
 * action, then removes the sprite, whose cleanup clears the document's busy flag.
 */
#include "Model3DDrawNode.h"

#include "AppDocument.h"
#include "MyEffect3D.h"
#include "MySprite3D.h"
#include "engine/math/Geometry.h"

#include <algorithm>

using engine::MySprite3D;

namespace {

// The window's visible area in pixels (the design resolution).
constexpr engine::Size kVisibleSize{1920.0f, 1080.0f};

// Erases only the first letter with this id; an unknown id changes nothing.
void eraseLetter(int id)
{
    std::vector<LetterModel>& letters = AppDocument::getInstance()->letters.letters;
    const auto found = std::find_if(letters.begin(), letters.end(), [&](const LetterModel& l) { return l.id == id; });
    if (found != letters.end())
        letters.erase(found);
}

} // namespace

Model3DDrawNode* Model3DDrawNode::create() { return engine::createNode<Model3DDrawNode>(); }

void Model3DDrawNode::addModel(const LetterModel& letter)
{
    MySprite3D* sprite = MySprite3D::create(letter);
    if (!sprite)
        return;
    // Normal and selected colours are the same; when selected, the sprite's draw adds the inverse
    // of this colour as its second colour.
    const engine::Color4F colour(letter.colour);
    sprite->normalColor = colour;
    sprite->selectedColor = colour;
    sprite->setOpacity(255);
    sprite->setName(letter.name);
    engine::MyEffect3DOutline* outline = engine::MyEffect3DOutline::create();
    outline->setOutlineColor(engine::Vec3(1.0f, 0.0f, 0.0f));
    outline->setOutlineWidth(0.005f);
    sprite->addEffect(outline, 0);
    // The tag is the letter id, so ids must be unique among the children for getChildByTag to find
    // the right sprite.
    addChild(sprite, 1, letter.id);
}

void Model3DDrawNode::removeModel(int id)
{
    removeChildByTag(id, true);
    eraseLetter(id);
}

void Model3DDrawNode::clearModels()
{
    LetterList& letters = AppDocument::getInstance()->letters;
    // Each letter's sprite is removed before releaseLetters empties the list;
    // removeAllChildrenWithCleanup then takes any other children.
    for (const LetterModel& letter : letters.letters)
        removeChildByTag(letter.id, true);
    letters.releaseLetters();
    removeAllChildrenWithCleanup(true);
}

void Model3DDrawNode::removeModelAnimated(LetterModel letter)
{
    AppDocument* document = AppDocument::getInstance();
    auto* sprite = dynamic_cast<MySprite3D*>(getChildByTag(letter.id));
    // The letter leaves the document before the sprite is checked; with no sprite, busy is cleared
    // right away.
    eraseLetter(letter.id);
    if (!sprite) {
        document->busy = false;
        return;
    }
    const engine::AABB box = sprite->getAABB();
    // Half the visible width in world units (960 x pixelWorldSize); the move brings the box's min
    // corner there in x and y.
    const float target = kVisibleSize.width / 2.0f * document->pixelWorldSize;
    const engine::Vec3 move(target - box._min.x, target - box._min.y, 0.0f);
    // Makes the sprite's cleanup or destructor clear the document's busy flag when it is removed.
    sprite->setReleasesBusyOnRemoval(true);
    // Spawn runs all three at once: the scale ends after 0.4 s, the move and the three full turns
    // (1080 degrees) after 0.8 s; the sequence waits for the longest before removing the sprite.
    sprite->runAction(engine::Sequence::create(
        {engine::Spawn::create({engine::ScaleTo::create(DELETE_SCALE_TIME, 0.001f),
                                engine::MoveBy::create(DELETE_MOVE_TIME, move),
                                engine::RotateBy::create(DELETE_MOVE_TIME, 1080.0f)}),
         engine::CallFunc::create([sprite] { sprite->removeFromParentAndCleanup(true); })}));
}

void Model3DDrawNode::refreshModelMesh(const LetterModel& letter)
{
    if (auto* sprite = dynamic_cast<MySprite3D*>(getChildByTag(letter.id)))
        sprite->updateVertices(letter);
}

void Model3DDrawNode::refreshModelColors(const LetterModel& letter)
{
    if (auto* sprite = dynamic_cast<MySprite3D*>(getChildByTag(letter.id)))
        sprite->setLayerHeightColor(letter);
}
