/*
 * Starts every band at full height on extruder 0, in the right colour.
 */
#include "geometry/LayerColorTable.h"

LayerColorTable::LayerColorTable()
{
    fraction.fill(1.0f);
    extruder.fill(0);
    colour.fill(engine::Color4F(rightColour)); // alpha 1
}
