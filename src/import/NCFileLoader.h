#pragma once

#include "import/LoaderBase.h"

#include <optional>
#include <string_view>
#include <vector>

// One address word of a program line: its letter and, when one follows, its number.
struct NcWord {
    char letter = 0;
    std::optional<double> value;
};

// Loader of NC cutting programs: tool 2 starts an outline, G0/G1 moves add its points, G2/G3 arcs are
// flattened into it. An address word is its letter, optional blanks and its number ("X -5"). A whole file
// is one letter group.
class NCFileLoader : public LoaderBase {
public:
    bool load(std::string path) override;
    bool getOutlines(OutlineGroups& groups) override;

private:
    // Carries out one program line given by its address words: Corrupt when it holds a coordinate that cannot
    // be read or an arc that leaves the drawing's range, TooComplex when its points are not left in the budget.
    Failure readLine(const std::vector<NcWord>& words);
    // False when a new polyline is not left in the budget.
    bool moveRapid(engine::Vec2 target);
    void moveCut(engine::Vec2 target);
    void appendCutPoint(engine::Vec2 point);

    bool _enabled = false;
    bool _drawn = false;
    engine::Vec2 _current;
};

// Reads a number from text[pos]: optional sign, digits with an optional "." (".5" and "5." are numbers),
// optional exponent. On success advances pos past it.
bool parseNcNumber(std::string_view text, size_t& pos, double& value);
