/*
 * Test helper that fills a document with two letters whose stored fields hold non-default values,
 * so reading any field back from a file shows whether it was written.
 */
#pragma once

#include "support/EditorSceneFake.h"

#include "app/AppDocument.h"

namespace testsupport {

// Two letters with every stored field set, small meshes, cut outlines, hole points and one outline record.
inline void fillTwoLetterDocument(AppDocument& document)
{
    // One outline group holding a three-point path and an empty path; the working outline is the
    // same triangle at 20 by 10.
    document.sourceOutlines = {{{{0, 0}, {20000, 0}, {0, 10000}}, {}}};
    document.workingOutlines = {{{0, 0}, {20, 0}, {0, 10}}};
    document.nextModelId = 2;
    document.trailingValue = -1;

    // The first letter sets every stored field; the marks, fill marks and lean angle use the exact
    // values ReadsEveryVersionFromOneThousandOn checks.
    LetterModel first = letterWithBody(0, tetrahedron(0));
    first.name = "A";
    first.colour = engine::Color4B(0, 133, 210, 255);
    first.plate = triangle(0);
    first.bandFraction[0] = 0.5f;
    first.bandExtruder[1] = 1;
    first.bandColour[0] = engine::Color4F(1, 0, 0, 1);
    first.leanOn = true;
    first.topStepOrFillet = true;
    first.topMarkLow = 3;
    first.topMarkHigh = 4;
    first.bottomFillMark = 7;
    first.topFillMark = 6;
    first.leanAngle = 5;
    first.bottomStepOn = true;
    first.bottomMarkLow = 1;
    first.bottomMarkHigh = 2;
    first.bottomOuterCut = {{{0, 0}, {1, 0}, {0, 1}}};
    first.topOuterCut = {{{0, 0}, {1.5f, 0}, {0, 1.5f}}};
    first.topInnerCut = {{{2, 2}, {3, 2}}};
    first.holePoints = {{1, 1}};
    OutlineShape shape;
    shape.pathCount = 1;
    shape.kind = 1;
    shape.z = 2;
    shape.offset = -0.5f;
    shape.width = 1;
    shape.adjust = 0.1f;
    shape.endZ = 3;
    shape.endOffset = -0.6f;
    shape.endWidth = 1.1f;
    shape.spareFlag = true;
    shape.components = {0};
    shape.paths = {{{0, 0}, {1000, 0}, {0, 1000}}};
    first.outlines.shapes = {shape};
    first.outlines.base.paths = {{{0, 0}, {2000, 0}, {0, 2000}}};
    // The base record's single component is -1, unlike the shape's 0.
    first.outlines.base.components = {-1};

    LetterModel second = letterWithBody(1, triangle(1));
    // A name with non-ASCII bytes checks that names are stored byte for byte.
    second.name = "B\xC3\xA9";
    second.colour = engine::Color4B(255, 0, 0, 255);

    document.letters.letters = {first, second};
}

} // namespace testsupport
