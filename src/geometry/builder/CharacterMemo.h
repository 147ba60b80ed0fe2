#pragma once

#include "geometry/MeshData.h"
#include "geometry/OutlinePaths.h"

#include <vector>

// Offsets and ring triangulations already made for the character being built. Both ends of a letter and
// its cut outlines often ask for the same one (the wall's inner edge at the bottom and at the top, the
// opening of equal inner contours); the memo hands out the earlier result instead of computing it again.
// A result is reused only for equal contours and an equal distance, so it is exactly what the call would
// have made.
class CharacterMemo {
public:
    // As offsetContours and offsetContoursExact.
    Paths offset(const Paths& contours, float d);
    Paths offsetExact(const Paths& contours, double d);
    // As triangulateRing. With `keep` the memo holds a copy of the band for the next request of the same
    // band, which takes it over.
    bool triangulateRing(const Paths& a, const Paths& b, MeshData& mesh, bool keep);
    void clear();

private:
    struct Offset {
        Paths source;
        double distance = 0.0;
        bool exact = false;
        Paths result;
    };
    struct Ring {
        Paths a;
        Paths b;
        MeshData mesh;
    };

    Paths remember(const Paths& contours, double distance, bool exact);

    std::vector<Offset> m_offsets;
    std::vector<Ring> m_rings;
};
