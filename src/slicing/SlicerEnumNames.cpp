/*
 * Maps each enum setting's integer value to its name and back, with one bimap per table. Each
 * table is a function-local static, built on first use, and a name's value is its position in the
 * list. Lookups use at(), so an unknown value or name throws std::out_of_range.
 */
#include "slicing/SlicerEnumNames.h"

#include <boost/bimap.hpp>

#include <initializer_list>
#include <stdexcept>

namespace {

using NameTable = boost::bimap<int, std::string>;

NameTable makeTable(std::initializer_list<const char*> names)
{
    NameTable table;
    int value = 0;
    for (const char* name : names)
        table.insert(NameTable::value_type(value++, name));
    return table;
}

const NameTable& nameTable(SlicerEnum table)
{
    // Function-local statics are built once, on the first call, and C++11 makes that
    // initialization thread-safe.
    static const NameTable stopPos = makeTable({"center", "homing"});
    static const NameTable shellStartMode = makeTable({"closestPoint", "concaveAngle", "concaveOrConvex", "random"});
    static const NameTable infillShape = makeTable({"line", "triangle", "hexagon", "gyroid"});
    static const NameTable holeInfillShape = makeTable({"triangle", "hexagon", "sineWave"});
    static const NameTable fanState =
        makeTable({"alwaysOn", "alwaysOff", "raftBasePrinted", "toPresetHeight", "printingRaftTop"});
    static const NameTable fanExtraState = makeTable({"alwaysOn", "alwaysOff"});
    static const NameTable travelLift = makeTable({"alwaysOn", "alwaysOff", "whenCrossOutline"});
    // None falls through to this empty table, so every lookup in it throws.
    static const NameTable none;
    switch (table) {
    case SlicerEnum::StopPos: return stopPos;
    case SlicerEnum::ShellStartMode: return shellStartMode;
    case SlicerEnum::InfillShape: return infillShape;
    case SlicerEnum::HoleInfillShape: return holeInfillShape;
    case SlicerEnum::FanState: return fanState;
    case SlicerEnum::FanExtraState: return fanExtraState;
    case SlicerEnum::TravelLift: return travelLift;
    case SlicerEnum::None: break;
    }
    return none;
}

} // namespace

void initSlicerEnumNames()
{
    // Calling nameTable() for each table builds them all up front; None is left out because its
    // table is always empty.
    for (SlicerEnum table : {SlicerEnum::StopPos, SlicerEnum::ShellStartMode, SlicerEnum::InfillShape,
                             SlicerEnum::HoleInfillShape, SlicerEnum::FanState, SlicerEnum::FanExtraState,
                             SlicerEnum::TravelLift})
        nameTable(table);
}

const std::string& slicerEnumName(SlicerEnum table, int value)
{
    // The left view maps value to name, and the right view maps name to value.
    return nameTable(table).left.at(value);
}

int slicerEnumValue(SlicerEnum table, const std::string& name)
{
    return nameTable(table).right.at(name);
}
