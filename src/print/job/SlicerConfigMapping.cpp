/*
 * Turns the print dialog's parameters, the printer's plate size, the task's box and fill marks and
 * the pen width into the slicer's configuration. fillSlicerConfig rejects a bad print speed before
 * writing anything, then runs the setters in a fixed order, each writing its own group of
 * settings. setSpeeds reads the base speed that setShellsAndLayers has just written, so that order
 * must hold. The waste mode picks either the wall or the extrusion setter, and each of those
 * switches the other waste option off.
 */
#include "print/job/SlicerConfigMapping.h"

#include "print/params/PrintParams.h"
#include "print/params/PrintTask.h"
#include "print/params/PrinterContext.h"

#include "engine/math/AABB.h"
#include "slicing/SlicerConfig.h"

#include <algorithm>
#include <cmath>

namespace print {

namespace {

// Below this length (mm) a colour change gets no waste.
constexpr float kMinWasteLength = 1.0f;
// The waste wall stays this far (mm) inside the plate's edges.
constexpr float kWallEdgeDistance = 5.0f;

// A value truncated toward zero, as the slicer's whole-number settings take it; 0 for what int cannot hold.
int whole(float value) { return std::fabs(value) < 2.0e9f ? static_cast<int>(value) : 0; }

// Looks up the slicer's number for an enum value given by name in one of its tables;
// fillSlicerConfig fills the name tables before any setter calls this.
int enumValue(SlicerEnum table, const char* name) { return slicerEnumValue(table, name); }

void setTemperatures(const PrintParams& params, SlicerConfig& config)
{
    config.platTemp = params.platformTemp;
    config.rightTemp = params.extruderTemp;
    config.leftTemp = params.extruderTemp;
}

// The slicer places the wall relative to the plate's centre; the dialog gives its place in plate corner
// coordinates. Both ends of the wall stay inside the plate, whatever the dialog allowed.
void setWasteWall(const PrintParams& params, const HalfPlate& half, const engine::AABB& taskBox, float penWidth,
                  SlicerConfig& config)
{
    // Wall and extrusion waste exclude each other: choosing the wall switches extrusion off even
    // when the wall itself stays off.
    config.wasteExtrude.enable = false;
    config.wasteWall.enable = params.wasteLength >= kMinWasteLength;
    if (!config.wasteWall.enable)
        return;
    // The colour-change speed is the print speed scaled by the ratio and cut to whole mm/s: 60 ×
    // 0.5 gives 30.
    config.wasteWall.speed = whole(params.printSpeed * params.colorChangeSpeedRatio);
    config.wasteWall.length = params.wasteLength;
    // Example: a half plate of 150 mm leaves 145 usable; a task 80 mm wide is widened to 100,
    // which is under 290, so sizeX is 100.
    const float usableHalfX = std::max(half.x - kWallEdgeDistance, 0.0f);
    const float sizeX = std::min(std::clamp(taskBox._max.x - taskBox._min.x, 100.0f, 500.0f), 2.0f * usableHalfX);
    config.wasteWall.sizeX = sizeX;
    config.wasteWall.sizeY = penWidth * 10.0f;
    // reach is how far the wall's middle may move from the centre with both ends still usable: 145
    // − 50 = 95, so a dialog x of 300 (150 from centre) is clamped to 95.
    const float reach = usableHalfX - sizeX / 2.0f;
    config.wasteWall.posX = std::clamp(params.wasteWallX - half.x, -reach, reach);
    // q is the dialog y measured from the plate's centre, kept between 0 and half.y − sizeY: with
    // half.y 100 and sizeY 5, a dialog y of 210 gives 95 and one of 80 gives 0.
    float q = params.wasteWallY - half.y;
    if (config.wasteWall.sizeY + q > half.y)
        q = half.y - config.wasteWall.sizeY;
    else if (q < 0.0f)
        q = 0.0f;
    config.wasteWall.posY = q;
}

void setWasteExtrusion(const PrintParams& params, SlicerConfig& config)
{
    // Extrusion waste is on only for a waste length of 1 mm or more, and it always turns the wall
    // off.
    config.wasteExtrude.enable = params.wasteLength >= kMinWasteLength;
    config.wasteWall.enable = false;
    if (!config.wasteExtrude.enable)
        return;
    config.wasteExtrude.speed = 15;
    config.wasteExtrude.length = params.wasteLength;
    config.wasteExtrude.minDistZ = params.wasteHeight;
    config.wasteExtrude.minDistXy = params.wasteOffset;
}

// In STL mode the slicer makes the brim itself; in contour mode it is part of the contour files.
void setBrim(const PrintParams& params, float penWidth, SlicerConfig& config)
{
    // Any other mode leaves every brim setting as the configuration had it.
    if (params.slicerMode != 1)
        return;
    config.brim.enable = params.brim;
    config.brim.extruderId = 0;
    config.brim.margin = penWidth * 2.0f;
    config.brim.speed = 60;
    config.brim.excludeInterior = false;
    config.brim.spaceToModel = penWidth * 0.5f;
}

void setHoleInfill(const PrintParams& params, SlicerConfig& config)
{
    // A negative shape leaves hole infill as it was rather than switching it off.
    if (params.infillShape < 0)
        return;
    config.holeInfill.enable = true;
    config.holeInfill.shape = params.infillShape;
    config.holeInfill.density = params.infillDensity;
}

// Thick walls of three shells, no sparse infill, the spiral finish.
void setShellsAndLayers(const PrintTask& task, const PrintParams& params, float penWidth, SlicerConfig& config)
{
    config.lineNumber = false;
    config.precision = 0.1f;
    config.fan.state = enumValue(SlicerEnum::FanState, params.fan ? "toPresetHeight" : "alwaysOff");
    config.pathWidth = penWidth;
    config.platPartition = true;
    config.combinedExtruder = true;
    config.baseSpeed = whole(params.printSpeed);
    config.layerHeight = params.layerHeight;
    // Quality 2 gets a 0.22 mm first layer and any other quality 0.27 mm; the fan starts at that
    // same height.
    config.firstLayerHeight = params.quality == 2 ? 0.22f : 0.27f;
    config.fan.turnOnHeight = config.firstLayerHeight;
    config.travelZSpeed = params.zSpeed;
    config.spiralize.spiralizeMode = true;
    config.spiralize.spiralizeStartLayer = 1;
    // The spiral's extra push refills the retraction plus 1.25 mm, at half the retract speed
    // capped at 30: a retract speed of 40 gives 20, and 80 gives 30.
    config.spiralize.extraExtrudeLen = params.retractLength + 1.25f;
    config.spiralize.extraExtrudeSpeed = whole(std::min(params.retractSpeed * 0.5f, 30.0f));
    config.spiralize.extraRetractLen = params.retractLength;
    config.spiralize.extraRetractSpeed = whole(params.retractSpeed);
    config.shell.startMode = enumValue(SlicerEnum::ShellStartMode, "concaveOrConvex");
    config.shell.outerMaxSpeed = 300;
    config.shell.outerSpeedRatio = 1.0f;
    config.shell.hangOuterSpeedRatioLTR = params.overhangSpeedRatio;
    config.shell.count = 3;
    config.shell.fixedThicknessPart = true;
    config.shell.shellPlanForLTR = true;
    config.shell.maxConcaveAngle = 175.0f;
    config.shell.firstExtrusionRatio = params.firstLayerExtrusion / 100.0f;
    config.liningShell.enable = params.lining;
    config.liningShell.topDisableThickness = task.letterMarks.topFillMark;
    config.liningShell.bottomDisableThickness = task.letterMarks.bottomFillMark;
}

void setTravel(const PrintParams& params, SlicerConfig& config)
{
    // A lift below 0.1 mm counts as none: travel never lifts and the lift height is written as 0.
    const bool lift = params.zLift >= 0.1f;
    config.travel.avoidCrossOutline = true;
    config.travel.travelLift = enumValue(SlicerEnum::TravelLift, lift ? "whenCrossOutline" : "alwaysOff");
    config.travel.liftHeight = lift ? params.zLift : 0.0f;
    config.travel.minCrossOutlineSpan = false;
    config.travel.traveInsideThinwall = false;
    config.travel.useCmdG0 = true;
    config.travel.spiralizeLift = false;
}

void setSpeeds(const PrintParams& params, SlicerConfig& config)
{
    // This prime length matches kPreExtrudeLength, which primeLinesFit uses when it looks for room
    // for each prime line.
    config.preExtrude.length = 300.0f;
    config.preExtrude.pathWidth = 1.5f;
    config.preExtrude.speed = 40;
    config.preExtrude.maxSquaredSize = 10.0f;
    config.delay.enable = true;
    config.delay.decelerateDiffRatio = 1.0f;
    config.delay.decelerateMM2 = whole(params.decelerateArea);
    // Reads the base speed that setShellsAndLayers wrote; the check in fillSlicerConfig keeps it
    // at 1 or more, so the division is finite: 60 mm/s gives (60 − 15) / 60 = 0.75.
    const float baseSpeed = static_cast<float>(config.baseSpeed);
    config.delay.decelerateRate = (baseSpeed - 15.0f) / baseSpeed;
    config.infill.shape = enumValue(SlicerEnum::InfillShape, "line");
    config.infill.density = 1.0f;
    config.infill.solidCombineCnt = 1;
    config.infill.sparseCombineCnt = 1;
    config.extrusionOfs.enable = false;
    config.speed.bottomLayerMax = 30;
    config.speed.firstLayerMaxTravel = 70;
    config.speed.secondLayerMax = 50;
    config.speed.accelerateStart = true;
    config.speed.firstLayerMax = whole(params.firstLayerSpeed);
    config.speed.startSpeedRatio = params.startSpeedRatio;
    config.speed.decelerateInfillEnd = true;
    config.speed.infillEndSpeedRatio = 0.8f;
    config.speed.infillEndLen = 20.0f;
    config.speed.decelerateZExtruder = true;
    config.speed.accelerateDist = whole(params.startDistance);
    config.speed.zExtruderIntfcSpeedRatio = params.colorChangeSpeedRatio;
    config.acceleration.enable = true;
    config.travelSpeed = whole(params.travelSpeed);
    config.acceleration.accX = whole(params.travelAcceleration);
    config.acceleration.accY = whole(params.travelAcceleration);
    config.acceleration.accZ = whole(params.zAcceleration);
    config.extrusionRatio = params.extrusionRatio;
}

void setRetraction(const PrintParams& params, SlicerConfig& config)
{
    // Both tools get identical retraction; tool-change lengths (E0/E1) come from the change
    // retract length, while their speeds are shared with ordinary retraction.
    SlicerConfig::Retract& retract = config.retract;
    retract.interiorEnable = true;
    retract.insideEnableDistRatio = 5.0f;
    retract.outsideEnableDistRatio = 4.0f;
    retract.lengthT0 = retract.lengthT1 = params.retractLength;
    retract.retractSpeedT0 = retract.retractSpeedT1 = whole(params.retractSpeed);
    retract.overExtrudeT0 = retract.overExtrudeT1 = params.overExtrudeLength;
    retract.extrudeSpeedT0 = retract.extrudeSpeedT1 = whole(params.reExtrudeSpeed);
    retract.changeExtruderEnable = false;
    retract.useCmdG2 = true;
    retract.lengthE0 = retract.lengthE1 = params.changeRetractLength;
    retract.retractSpeedE0 = retract.retractSpeedE1 = whole(params.retractSpeed);
    retract.extrudeSpeedE0 = retract.extrudeSpeedE1 = whole(params.reExtrudeSpeed);
}

} // namespace

bool fillSlicerConfig(const PrintTask& task, const PrintParams& params, const PrinterContext& printer,
                      const engine::AABB& taskBox, float penWidth, SlicerConfig& config)
{
    // The negated comparison also rejects NaN, and the whole() test rejects speeds too large for
    // int, which whole turns into 0; both return before any setting is written.
    if (!(params.printSpeed >= 1.0f) || whole(params.printSpeed) < 1)
        return false;
    // The enum name tables must be ready before the setters below look values up by name.
    SlicerConfig::initEnumNames();
    setTemperatures(params, config);
    if (params.wasteMode == 1)
        setWasteWall(params, halfPlateSize(printer), taskBox, penWidth, config);
    else
        setWasteExtrusion(params, config);
    setBrim(params, penWidth, config);
    setHoleInfill(params, config);
    setShellsAndLayers(task, params, penWidth, config);
    setTravel(params, config);
    setSpeeds(params, config);
    setRetraction(params, config);
    return true;
}

} // namespace print
