/*
 * Splits letters whose body has several separate components into one letter per component, and
 * switches a plate between those parts and the document's letters. splitIntoParts labels each
 * body's components unless a component count is already set. appendParts then builds each part
 * from a body-less copy of the letter plus that component's mesh and outline records. Each kept
 * part is then lowered onto the bed and its outlines turned counter-clockwise. PlateBreakUp keeps
 * only whether the plate is split and how many specks the last split dropped.
 */
#include "print/plate/PlateBreakUp.h"

#include <string>

namespace {

// Below this the lowest point of a part counts as standing on the bed.
constexpr float ON_BED_TOLERANCE = 0.001f;

// More than one face on the support plate counts as having one; such letters are never split.
bool hasSupportPlate(const LetterModel& letter) { return letter.plate.faces.size() > 1; }

// Offsets of the records are measured from contours that now run the other way: flip their signs along
// with the paths.
void reverseOutlineOrientation(OutlineSet& outlines)
{
    for (OutlineShape& shape : outlines.shapes) {
        shape.offset = -shape.offset;
        shape.width = -shape.width;
        shape.endOffset = -shape.endOffset;
        shape.endWidth = -shape.endWidth;
    }
    outlines.reversePaths();
}

void standOnBed(LetterModel& part)
{
    const float lowest = part.body.getAABB()._min.z;
    // Only a part floating above the bed is lowered. A part reaching below z = 0 is left where it
    // is.
    if (lowest > ON_BED_TOLERANCE)
        part.translate(engine::Vec3(0.0f, 0.0f, -lowest), false);
}

void normaliseOrientation(LetterModel& part)
{
    if (!part.outlines.shapes.empty() && part.outlines.shapes.front().isFirstPathClockwise())
        reverseOutlineOrientation(part.outlines);
}

// Appends the letter's parts that are high enough, numbering them on from nextId; counts the others.
void appendParts(const LetterModel& letter, const MeshData& labelledBody, int32_t partCount, int32_t& nextId,
                 std::vector<LetterModel>& out, int& dropped)
{
    // The body is emptied in the shell so that each part's copy does not carry the whole body
    // before its own component replaces it.
    LetterModel shell = letter;
    shell.body = MeshData();
    for (int32_t p = 0; p < partCount; ++p) {
        LetterModel part = shell;
        labelledBody.extractComponent(p, part.body);
        const engine::AABB& box = part.body.getAABB();
        // A part of height 0.5 mm or less, or one with no geometry, is counted as dropped and does
        // not use up an id.
        if (box.isEmpty() || box.getSize().z <= BREAK_UP_MIN_PART_HEIGHT) {
            ++dropped;
            continue;
        }
        letter.outlines.extractComponent(p, part.outlines.shapes, part.outlines.base);
        // Names use the component index, not the kept count, so dropping component 1 of three
        // leaves parts "_0" and "_2".
        part.name = letter.name + "_" + std::to_string(p);
        part.id = nextId++;
        standOnBed(part);
        normaliseOrientation(part);
        out.push_back(std::move(part));
    }
}

} // namespace

std::vector<LetterModel> splitIntoParts(const std::vector<LetterModel>& letters, int* droppedParts)
{
    std::vector<LetterModel> result;
    int32_t nextId = 0;
    int dropped = 0;
    for (const LetterModel& letter : letters) {
        if (!hasSupportPlate(letter)) {
            MeshData body = letter.body;
            // A negative component count means the body is not yet labelled. A copy is labelled
            // here, since the letter itself is const.
            const int32_t partCount = body.componentCount < 0 ? body.labelComponents() : body.componentCount;
            if (partCount > 1) {
                appendParts(letter, body, partCount, nextId, result, dropped);
                continue;
            }
        }
        result.push_back(letter);
        result.back().id = nextId++;
    }
    if (droppedParts)
        *droppedParts = dropped;
    return result;
}

bool PlateBreakUp::press(std::vector<LetterModel>& plate, const std::vector<LetterModel>& document)
{
    // An empty plate keeps its state and its dropped count.
    if (plate.empty())
        return _split;
    _dropped = 0;
    if (_split)
        plate = document;
    else
        plate = splitIntoParts(plate, &_dropped);
    _split = !_split;
    return _split;
}
