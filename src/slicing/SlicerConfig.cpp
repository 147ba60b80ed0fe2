/*
 * Builds one table describing every slicer setting and runs three passes over a SlicerConfig from
 * it. Each row carries a section, a key, a kind, a default, a clamp range and a function pointer
 * that returns a reference to its field. Because of that, the constructor, clamp and the writer
 * walk the same rows in the same order and need no per-field code. clamp first brings each float
 * and int into its own range, then applies the rules that couple fields. write clamps a copy, then
 * streams it section by section as "key = value" lines into the virtual file's stream buffer.
 */
#include "slicing/SlicerConfig.h"

#include "slicing/SlicerConfigFile.h"

#include <array>
#include <cmath>
#include <locale>
#include <ostream>
#include <stdexcept>

namespace {

// One row per setting: section, key, the field's path in the record, default and range or name table.
#define LMX_FLOAT(section, key, path, def, low, high)                                                          \
    SlicerSetting{#section, #key, SettingKind::Float, def, low, high,                                           \
                  +[](SlicerConfig& c) -> float& { return c.path; }, SlicerEnum::None}
// Same shape as LMX_FLOAT. #section and #key stringize the arguments, so an empty section argument
// gives the "" top-level section. The unary + turns the captureless lambda into a plain function
// pointer, which is what SettingRef holds. The path argument may be nested, as in shell.count,
// because the lambda just evaluates c.path.
#define LMX_INT(section, key, path, def, low, high)                                                            \
    SlicerSetting{#section, #key, SettingKind::Int, def, low, high,                                             \
                  +[](SlicerConfig& c) -> int& { return c.path; }, SlicerEnum::None}
// Bool rows get a 0, 0 range that is never read, since clampSetting skips them. The false or true
// default becomes 0.0 or 1.0 in the double field, and setDefault turns it back into a bool.
#define LMX_BOOL(section, key, path, def)                                                                      \
    SlicerSetting{#section, #key, SettingKind::Bool, def, 0, 0,                                                 \
                  +[](SlicerConfig& c) -> bool& { return c.path; }, SlicerEnum::None}
// An enum lives in an int field, so its lambda returns int& and shares SettingRef's int
// alternative with LMX_INT; only kind and the names table tell the two apart. The default is an
// index into that table, and clampSetting does not range-check it.
#define LMX_ENUM(section, key, path, def, names)                                                               \
    SlicerSetting{#section, #key, SettingKind::Enum, def, 0, 0,                                                 \
                  +[](SlicerConfig& c) -> int& { return c.path; }, SlicerEnum::names}

// The array size must equal the number of rows: extra rows fail to compile. Row order is the file
// order, and writeSettings starts a new [section] header whenever the section changes. All rows of
// one section must therefore stay next to each other, or that header would be written twice.
const std::array<SlicerSetting, 309> kSettings = {
    LMX_FLOAT(, precision, precision, 0.1, 0.01, 0.4),
    LMX_FLOAT(, filamentDiameter, filamentDiameter, 1.75, 0.5, 10),
    LMX_FLOAT(, extrusionRatio, extrusionRatio, 1, 0.5, 2),
    LMX_FLOAT(, layerHeight, layerHeight, 0.18, 0.01, 0.4),
    LMX_FLOAT(, firstLayerHeight, firstLayerHeight, 0.27, 0.01, 0.5),
    LMX_FLOAT(, pathWidth, pathWidth, 0.4, 0.2, 2),
    LMX_INT(, baseSpeed, baseSpeed, 80, 10, 1000),
    LMX_INT(, travelSpeed, travelSpeed, 120, 10, 1000),
    LMX_FLOAT(, travelZSpeed, travelZSpeed, 7, 1, 1000),
    LMX_INT(, minSpeed, minSpeed, 5, 1, 20),
    LMX_INT(, rightTemp, rightTemp, 200, 0, 500),
    LMX_INT(, leftTemp, leftTemp, 200, 0, 500),
    LMX_BOOL(, combinedExtruder, combinedExtruder, false),
    LMX_BOOL(, separatedExtruder, separatedExtruder, false),
    LMX_INT(, platTemp, platTemp, 50, 0, 120),
    LMX_BOOL(, platPartition, platPartition, false),
    LMX_BOOL(, lineNumber, lineNumber, false),
    LMX_ENUM(, stopPos, stopPos, 1, StopPos),
    LMX_BOOL(dimension, enable, dimension.enable, false),
    LMX_FLOAT(dimension, innerOfs, dimension.innerOfs, 0.1, -10, 10),
    LMX_FLOAT(dimension, outerOfs, dimension.outerOfs, 0, -10, 10),
    LMX_INT(shell, count, shell.count, 2, 0, 10),
    LMX_INT(shell, outerMaxSpeed, shell.outerMaxSpeed, 40, 10, 200),
    LMX_FLOAT(shell, outerSpeedRatio, shell.outerSpeedRatio, 0.5, 0.1, 1),
    LMX_FLOAT(shell, hangOuterSpeedRatioLTR, shell.hangOuterSpeedRatioLTR, 0.5, 0.1, 1),
    LMX_FLOAT(shell, visibleInnerSpeedRatio, shell.visibleInnerSpeedRatio, 0.7, 0.1, 1),
    LMX_FLOAT(shell, invisibleInnerSpeedRatio, shell.invisibleInnerSpeedRatio, 1, 0.1, 1),
    LMX_FLOAT(shell, innerOverlapRatio, shell.innerOverlapRatio, 0.3, 0, 0.5),
    LMX_FLOAT(shell, maxThinwallRatio, shell.maxThinwallRatio, 1.3, 1.1, 1.9),
    LMX_FLOAT(shell, minThinwallRatio, shell.minThinwallRatio, 0.4, 0.2, 0.8),
    LMX_FLOAT(shell, minInnerShellRatio, shell.minInnerShellRatio, 4, 1, 15),
    LMX_FLOAT(shell, fragThresholdRatio, shell.fragThresholdRatio, 15, 1, 100),
    LMX_BOOL(shell, fixedThicknessPart, shell.fixedThicknessPart, false),
    LMX_FLOAT(shell, firstExtrusionRatio, shell.firstExtrusionRatio, 1, 1, 2),
    LMX_FLOAT(shell, seamSpeedRatio, shell.seamSpeedRatio, 0.15, 0.05, 0.3),
    LMX_FLOAT(shell, seamDecelerateDist, shell.seamDecelerateDist, 10, 0, 20),
    LMX_ENUM(shell, startMode, shell.startMode, 0, ShellStartMode),
    LMX_FLOAT(shell, startClosestX, shell.startClosestX, -10000, -10000, 10000),
    LMX_FLOAT(shell, startClosestY, shell.startClosestY, -100, -10000, 10000),
    LMX_FLOAT(shell, maxConcaveAngle, shell.maxConcaveAngle, 179, 10, 180),
    LMX_FLOAT(shell, maxConvexAngle, shell.maxConvexAngle, 150, 10, 180),
    LMX_BOOL(shell, alterableStart, shell.alterableStart, true),
    LMX_FLOAT(shell, decSpeedAreaThreshold, shell.decSpeedAreaThreshold, 30, 0, 500),
    LMX_BOOL(shell, shellPlanForLTR, shell.shellPlanForLTR, false),
    LMX_BOOL(liningShell, enable, liningShell.enable, false),
    LMX_INT(liningShell, extruderId, liningShell.extruderId, 1, 0, 1),
    LMX_FLOAT(liningShell, bottomDisableThickness, liningShell.bottomDisableThickness, 0, 0, 1000),
    LMX_FLOAT(liningShell, topDisableThickness, liningShell.topDisableThickness, 0, 0, 1000),
    LMX_INT(infill, topSolidCnt, infill.topSolidCnt, 3, 0, 30),
    LMX_INT(infill, bottomSolidCnt, infill.bottomSolidCnt, 3, 0, 30),
    LMX_FLOAT(infill, density, infill.density, 0.15, 0, 1),
    LMX_FLOAT(infill, solidDensity, infill.solidDensity, 1, 0, 1),
    LMX_ENUM(infill, shape, infill.shape, 2, InfillShape),
    LMX_FLOAT(infill, overlapRatio, infill.overlapRatio, 0.15, -0.7, 0.7),
    LMX_INT(infill, startAngle, infill.startAngle, 45, 0, 180),
    LMX_INT(infill, crossAngle, infill.crossAngle, 90, 0, 180),
    LMX_INT(infill, topMaxSpeed, infill.topMaxSpeed, 70, 10, 200),
    LMX_FLOAT(infill, solidSpeedRatio, infill.solidSpeedRatio, 0.7, 0.1, 1),
    LMX_FLOAT(infill, sparseSpeedRatio, infill.sparseSpeedRatio, 1, 0.1, 1),
    LMX_INT(infill, solidCombineCnt, infill.solidCombineCnt, 1, 1, 4),
    LMX_INT(infill, sparseCombineCnt, infill.sparseCombineCnt, 2, 1, 4),
    LMX_FLOAT(infill, minCombineLayerArea, infill.minCombineLayerArea, 150, 0, 10000),
    LMX_INT(infill, insideSolidInterval, infill.insideSolidInterval, 0, 0, 9999),
    LMX_INT(infill, insideSolidCnt, infill.insideSolidCnt, 1, 1, 30),
    LMX_FLOAT(infill, maxThinwallRatio, infill.maxThinwallRatio, 1.71, 1, 2),
    LMX_FLOAT(infill, thinwallRatioStep, infill.thinwallRatioStep, 0.5, 0.1, 1),
    LMX_INT(infill, thinwallStepCnt, infill.thinwallStepCnt, 3, 1, 10),
    LMX_FLOAT(infill, decSpeedAreaThreshold, infill.decSpeedAreaThreshold, 30, 0, 500),
    LMX_BOOL(bridge, enable, bridge.enable, true),
    LMX_FLOAT(bridge, minArea, bridge.minArea, 15, 5, 500),
    LMX_FLOAT(bridge, speedRatio, bridge.speedRatio, 0.8, 0.5, 1),
    LMX_INT(bridge, angleResolution, bridge.angleResolution, 15, 5, 30),
    LMX_BOOL(holeInfill, enable, holeInfill.enable, false),
    LMX_INT(holeInfill, bottomLayerCnt, holeInfill.bottomLayerCnt, 3, 1, 100),
    LMX_FLOAT(holeInfill, density, holeInfill.density, 0.15, 0, 1),
    LMX_ENUM(holeInfill, shape, holeInfill.shape, 1, HoleInfillShape),
    LMX_FLOAT(holeInfill, speedRatio, holeInfill.speedRatio, 1, 0.1, 1),
    LMX_BOOL(raft, enable, raft.enable, false),
    LMX_INT(raft, extruderId, raft.extruderId, 0, 0, 1),
    LMX_FLOAT(raft, margin, raft.margin, 5, 3, 10),
    LMX_FLOAT(raft, liftHeight, raft.liftHeight, 0.2, 0, 0.4),
    LMX_FLOAT(raft, aboveExtrusionRatio, raft.aboveExtrusionRatio, 0.6, 0.1, 1),
    LMX_FLOAT(raft, bottomHeight, raft.bottomHeight, 0.4, 0.2, 0.4),
    LMX_FLOAT(raft, bottomWidth, raft.bottomWidth, 2, 0.4, 4),
    LMX_FLOAT(raft, bottomDensity, raft.bottomDensity, 0.5, 0.05, 1),
    LMX_INT(raft, bottomSpeed, raft.bottomSpeed, 10, 5, 30),
    LMX_FLOAT(raft, middleHeight, raft.middleHeight, 0.2, 0.1, 0.4),
    LMX_FLOAT(raft, middleWidth, raft.middleWidth, 0.4, 0.1, 0.4),
    LMX_FLOAT(raft, middleDensity, raft.middleDensity, 0.3, 0.05, 1),
    LMX_INT(raft, middleLayerCnt, raft.middleLayerCnt, 1, 1, 3),
    LMX_INT(raft, middleSpeed, raft.middleSpeed, 60, 20, 80),
    LMX_FLOAT(raft, topHeight, raft.topHeight, 0.2, 0.1, 0.4),
    LMX_FLOAT(raft, topWidth, raft.topWidth, 0.4, 0.1, 0.4),
    LMX_FLOAT(raft, topDensity, raft.topDensity, 0.95, 0.2, 1),
    LMX_INT(raft, topCrossAngle, raft.topCrossAngle, 90, 0, 180),
    LMX_INT(raft, topLayerCnt, raft.topLayerCnt, 2, 1, 4),
    LMX_INT(raft, topSpeed, raft.topSpeed, 60, 20, 120),
    LMX_INT(raft, bottomTempAdjust, raft.bottomTempAdjust, 5, 0, 20),
    LMX_BOOL(calPad, enable, calPad.enable, false),
    LMX_FLOAT(calPad, layerHeight, calPad.layerHeight, 0.2, 0.05, 0.4),
    LMX_FLOAT(calPad, margin, calPad.margin, 5, 3, 10),
    LMX_FLOAT(calPad, density, calPad.density, 0.3, 0.1, 1),
    LMX_INT(calPad, speed, calPad.speed, 80, 10, 200),
    LMX_BOOL(preExtrude, enable, preExtrude.enable, true),
    LMX_FLOAT(preExtrude, margin, preExtrude.margin, 5, 3, 10),
    LMX_FLOAT(preExtrude, length, preExtrude.length, 120, 25, 1000),
    LMX_FLOAT(preExtrude, maxSquaredSize, preExtrude.maxSquaredSize, 60, 0, 500),
    LMX_FLOAT(preExtrude, layerHeight, preExtrude.layerHeight, 0.2, 0.1, 0.4),
    LMX_FLOAT(preExtrude, pathWidth, preExtrude.pathWidth, 1.6, 0.4, 2),
    LMX_INT(preExtrude, speed, preExtrude.speed, 20, 10, 50),
    LMX_FLOAT(retract, lengthT0, retract.lengthT0, 1.3, 0, 50),
    LMX_INT(retract, retractSpeedT0, retract.retractSpeedT0, 30, 5, 200),
    LMX_INT(retract, extrudeSpeedT0, retract.extrudeSpeedT0, 30, 5, 200),
    LMX_FLOAT(retract, overExtrudeT0, retract.overExtrudeT0, 0, 0, 10),
    LMX_FLOAT(retract, lengthT1, retract.lengthT1, 1.3, 0, 50),
    LMX_INT(retract, retractSpeedT1, retract.retractSpeedT1, 30, 5, 200),
    LMX_INT(retract, extrudeSpeedT1, retract.extrudeSpeedT1, 30, 5, 200),
    LMX_FLOAT(retract, overExtrudeT1, retract.overExtrudeT1, 0, 0, 10),
    LMX_FLOAT(retract, lengthE0, retract.lengthE0, 1.3, 0, 150),
    LMX_INT(retract, retractSpeedE0, retract.retractSpeedE0, 30, 5, 200),
    LMX_INT(retract, extrudeSpeedE0, retract.extrudeSpeedE0, 30, 5, 200),
    LMX_FLOAT(retract, overExtrudeE0, retract.overExtrudeE0, 0, 0, 10),
    LMX_FLOAT(retract, lengthE1, retract.lengthE1, 1.3, 0, 150),
    LMX_INT(retract, retractSpeedE1, retract.retractSpeedE1, 30, 5, 200),
    LMX_INT(retract, extrudeSpeedE1, retract.extrudeSpeedE1, 30, 5, 200),
    LMX_FLOAT(retract, overExtrudeE1, retract.overExtrudeE1, 0, 0, 10),
    LMX_FLOAT(retract, insideEnableDistRatio, retract.insideEnableDistRatio, 1, 0, 100),
    LMX_FLOAT(retract, outsideEnableDistRatio, retract.outsideEnableDistRatio, 1, 0, 100),
    LMX_BOOL(retract, interiorEnable, retract.interiorEnable, true),
    LMX_BOOL(retract, changeExtruderEnable, retract.changeExtruderEnable, true),
    LMX_BOOL(retract, useCmdG2, retract.useCmdG2, false),
    LMX_BOOL(wall, enable, wall.enable, false),
    LMX_INT(wall, count, wall.count, 2, 1, 5),
    LMX_FLOAT(wall, distance, wall.distance, 2.5, 1, 15),
    LMX_INT(wall, speed, wall.speed, 60, 10, 200),
    LMX_BOOL(wall, excludeInterior, wall.excludeInterior, false),
    LMX_BOOL(brim, enable, brim.enable, false),
    LMX_INT(brim, extruderId, brim.extruderId, 0, 0, 1),
    LMX_FLOAT(brim, margin, brim.margin, 5, 1, 10),
    LMX_FLOAT(brim, spaceToModel, brim.spaceToModel, 0, 1, 5),
    LMX_INT(brim, layerCnt, brim.layerCnt, 1, 1, 5),
    LMX_INT(brim, speed, brim.speed, 60, 10, 200),
    LMX_BOOL(brim, excludeInterior, brim.excludeInterior, false),
    LMX_BOOL(primeTower, enable, primeTower.enable, false),
    LMX_FLOAT(primeTower, posX, primeTower.posX, 50, -1000, 1000),
    LMX_FLOAT(primeTower, posY, primeTower.posY, 50, -1000, 1000),
    LMX_FLOAT(primeTower, outerSize, primeTower.outerSize, 20, 10, 100),
    LMX_FLOAT(primeTower, innerSize, primeTower.innerSize, 16, 5, 100),
    LMX_INT(primeTower, speed, primeTower.speed, 60, 10, 200),
    LMX_FLOAT(lineSupport, speedRatio, lineSupport.speedRatio, 1, 0.5, 1),
    LMX_FLOAT(lineSupport, deltaXY, lineSupport.deltaXY, 0.35, 0.05, 1),
    LMX_FLOAT(lineSupport, deltaZ, lineSupport.deltaZ, 0.2, 0, 0.5),
    LMX_FLOAT(lineSupport, deltaRaft, lineSupport.deltaRaft, 0.15, 0, 0.4),
    LMX_FLOAT(lineSupport, areaUnionMaxDist, lineSupport.areaUnionMaxDist, 4, 1, 10),
    LMX_FLOAT(lineSupport, pathStep, lineSupport.pathStep, 2, 0.8, 10),
    LMX_INT(lineSupport, pathAngle, lineSupport.pathAngle, 45, 0, 180),
    LMX_FLOAT(lineSupport, extrusionRatio, lineSupport.extrusionRatio, 0.6, 0.25, 1),
    LMX_BOOL(lineSupport, outlinePath, lineSupport.outlinePath, false),
    LMX_INT(lineSupport, topSolidCnt, lineSupport.topSolidCnt, 0, 0, 10),
    LMX_BOOL(lineSupport, separateInterface, lineSupport.separateInterface, false),
    LMX_INT(lineSupport, topIntfcCnt, lineSupport.topIntfcCnt, 3, 1, 10),
    LMX_INT(lineSupport, bottomIntfcCnt, lineSupport.bottomIntfcCnt, 3, 1, 10),
    LMX_INT(treeSupport, maxSpeed, treeSupport.maxSpeed, 60, 10, 100),
    LMX_FLOAT(treeSupport, speedRatio, treeSupport.speedRatio, 0.6, 0.3, 1),
    LMX_FLOAT(treeSupport, deltaXY, treeSupport.deltaXY, 0.2, 0.05, 0.5),
    LMX_INT(treeSupport, shellCnt, treeSupport.shellCnt, 3, 1, 4),
    LMX_BOOL(treeSupport, liftTravel, treeSupport.liftTravel, true),
    LMX_BOOL(treeSupport, separateInterface, treeSupport.separateInterface, false),
    LMX_INT(treeSupport, topIntfcCnt, treeSupport.topIntfcCnt, 3, 1, 10),
    LMX_INT(treeSupport, bottomIntfcCnt, treeSupport.bottomIntfcCnt, 3, 1, 10),
    LMX_BOOL(fullSupport, enable, fullSupport.enable, false),
    LMX_INT(fullSupport, extruderId, fullSupport.extruderId, 0, 0, 1),
    LMX_FLOAT(fullSupport, speedRatio, fullSupport.speedRatio, 1, 0.5, 1),
    LMX_FLOAT(fullSupport, overhangAngle, fullSupport.overhangAngle, 45, 15, 75),
    LMX_FLOAT(fullSupport, deltaXY, fullSupport.deltaXY, 0.1, 0, 0.5),
    LMX_FLOAT(fullSupport, margin, fullSupport.margin, 1, 0, 5),
    LMX_FLOAT(fullSupport, stackAngle, fullSupport.stackAngle, 30, 15, 45),
    LMX_FLOAT(fullSupport, maxStackArea, fullSupport.maxStackArea, 150, 50, 500),
    LMX_FLOAT(fullSupport, density, fullSupport.density, 0.15, 0.1, 0.5),
    LMX_INT(fullSupport, pathAngle, fullSupport.pathAngle, 45, 0, 180),
    LMX_INT(fullSupport, topSolidCnt, fullSupport.topSolidCnt, 3, 1, 6),
    LMX_BOOL(fullSupport, separateInterface, fullSupport.separateInterface, false),
    LMX_INT(fullSupport, topIntfcCnt, fullSupport.topIntfcCnt, 3, 1, 10),
    LMX_INT(fullSupport, bottomIntfcCnt, fullSupport.bottomIntfcCnt, 3, 1, 10),
    LMX_BOOL(vibrate, enable, vibrate.enable, false),
    LMX_INT(vibrate, maxSpeed, vibrate.maxSpeed, 25, 5, 500),
    LMX_FLOAT(vibrate, maxTurnDist, vibrate.maxTurnDist, 5, 1, 50),
    LMX_FLOAT(vibrate, maxTurnDelta, vibrate.maxTurnDelta, 0.1, 0.05, 0.5),
    LMX_INT(speed, bottomLayerMax, speed.bottomLayerMax, 30, 10, 70),
    LMX_INT(speed, firstLayerMax, speed.firstLayerMax, 20, 10, 60),
    LMX_INT(speed, firstLayerMaxTravel, speed.firstLayerMaxTravel, 70, 10, 100),
    LMX_INT(speed, secondLayerMax, speed.secondLayerMax, 200, 10, 200),
    LMX_BOOL(speed, accelerateStart, speed.accelerateStart, true),
    LMX_INT(speed, accelerateThreshold, speed.accelerateThreshold, 30, 10, 100),
    LMX_FLOAT(speed, startSpeedRatio, speed.startSpeedRatio, 0.8, 0.5, 1),
    LMX_INT(speed, accelerateDist, speed.accelerateDist, 50, 10, 200),
    LMX_BOOL(speed, decelerateInfillEnd, speed.decelerateInfillEnd, false),
    LMX_FLOAT(speed, infillEndSpeedRatio, speed.infillEndSpeedRatio, 1.1, 0.5, 2),
    LMX_FLOAT(speed, infillEndLen, speed.infillEndLen, 50, 5, 500),
    LMX_BOOL(speed, decelerateZExtruder, speed.decelerateZExtruder, false),
    LMX_FLOAT(speed, zExtruderIntfcSpeedRatio, speed.zExtruderIntfcSpeedRatio, 0.5, 0.1, 1),
    LMX_ENUM(fan, state, fan.state, 2, FanState),
    LMX_FLOAT(fan, turnOnHeight, fan.turnOnHeight, 0, 0, 300),
    LMX_ENUM(fan, extraState, fan.extraState, 0, FanExtraState),
    LMX_BOOL(delay, enable, delay.enable, true),
    LMX_INT(delay, decelerateMM2, delay.decelerateMM2, 50, 25, 500),
    LMX_FLOAT(delay, decelerateRate, delay.decelerateRate, 1, 0, 1),
    LMX_FLOAT(delay, decelerateDiffRatio, delay.decelerateDiffRatio, 1000, 1, 1000),
    LMX_INT(delay, delayMM2, delay.delayMM2, 25, 0, 300),
    LMX_INT(delay, maxDelayMsec, delay.maxDelayMsec, 3000, 1000, 6000),
    LMX_BOOL(travel, avoidCrossOutline, travel.avoidCrossOutline, true),
    LMX_BOOL(travel, minCrossOutlineSpan, travel.minCrossOutlineSpan, false),
    LMX_BOOL(travel, traveInsideThinwall, travel.traveInsideThinwall, false),
    LMX_ENUM(travel, travelLift, travel.travelLift, 1, TravelLift),
    LMX_FLOAT(travel, liftHeight, travel.liftHeight, 1, 0.1, 10),
    LMX_FLOAT(travel, minLiftDist, travel.minLiftDist, 10, 0, 1000),
    LMX_BOOL(travel, useCmdG0, travel.useCmdG0, false),
    LMX_BOOL(travel, spiralizeLift, travel.spiralizeLift, false),
    LMX_BOOL(spiralize, vaseMode, spiralize.vaseMode, false),
    LMX_BOOL(spiralize, spiralizeMode, spiralize.spiralizeMode, false),
    LMX_INT(spiralize, spiralizeStartLayer, spiralize.spiralizeStartLayer, 0, 0, 10000),
    LMX_FLOAT(spiralize, extraRetractLen, spiralize.extraRetractLen, 0, 0, 50),
    LMX_FLOAT(spiralize, extraExtrudeLen, spiralize.extraExtrudeLen, 0, 0, 50),
    LMX_INT(spiralize, extraRetractSpeed, spiralize.extraRetractSpeed, 30, 5, 200),
    LMX_INT(spiralize, extraExtrudeSpeed, spiralize.extraExtrudeSpeed, 30, 5, 200),
    LMX_BOOL(preSetExtruder, enable, preSetExtruder.enable, false),
    LMX_FLOAT(preSetExtruder, preLength, preSetExtruder.preLength, 100, 1, 1000),
    LMX_BOOL(extrusionOfs, enable, extrusionOfs.enable, false),
    LMX_FLOAT(extrusionOfs, ofsLen, extrusionOfs.ofsLen, 100, 10, 1000),
    LMX_FLOAT(extrusionOfs, maxOfsRatio, extrusionOfs.maxOfsRatio, 1.5, 1.1, 2),
    LMX_INT(extrusionOfs, stepCnt, extrusionOfs.stepCnt, 10, 1, 100),
    LMX_BOOL(wasteExtrude, enable, wasteExtrude.enable, false),
    LMX_FLOAT(wasteExtrude, length, wasteExtrude.length, 10, 1, 1000),
    LMX_INT(wasteExtrude, speed, wasteExtrude.speed, 50, 10, 300),
    LMX_FLOAT(wasteExtrude, distModel, wasteExtrude.distModel, 10, 1, 100),
    LMX_FLOAT(wasteExtrude, minDistXy, wasteExtrude.minDistXy, 5, 1, 100),
    LMX_FLOAT(wasteExtrude, minDistZ, wasteExtrude.minDistZ, 10, 1, 25),
    LMX_BOOL(wasteWall, enable, wasteWall.enable, false),
    LMX_FLOAT(wasteWall, length, wasteWall.length, 10, 1, 1000),
    LMX_INT(wasteWall, speed, wasteWall.speed, 80, 10, 300),
    LMX_FLOAT(wasteWall, posX, wasteWall.posX, 0, -1000, 1000),
    LMX_FLOAT(wasteWall, posY, wasteWall.posY, -200, -1000, 1000),
    LMX_FLOAT(wasteWall, sizeX, wasteWall.sizeX, 500, 0.1, 1000),
    LMX_FLOAT(wasteWall, sizeY, wasteWall.sizeY, 1, 0.1, 1000),
    LMX_INT(wasteWall, maxShellCnt, wasteWall.maxShellCnt, 1, 1, 100),
    LMX_BOOL(dittoPrint, enable, dittoPrint.enable, false),
    LMX_BOOL(dittoPrint, mirror, dittoPrint.mirror, true),
    LMX_FLOAT(dittoPrint, extruderGap, dittoPrint.extruderGap, 34, 0, 100),
    LMX_INT(voltage, voltageX, voltage.voltageX, 100, 80, 127),
    LMX_INT(voltage, voltageY, voltage.voltageY, 100, 80, 127),
    LMX_INT(voltage, voltageZ, voltage.voltageZ, 40, 20, 100),
    LMX_INT(voltage, voltageA, voltage.voltageA, 100, 60, 120),
    LMX_INT(voltage, voltageB, voltage.voltageB, 100, 60, 120),
    LMX_BOOL(acceleration, enable, acceleration.enable, false),
    LMX_INT(acceleration, accX, acceleration.accX, 2000, 10, 10000),
    LMX_INT(acceleration, accY, acceleration.accY, 2000, 10, 10000),
    LMX_INT(acceleration, accZ, acceleration.accZ, 200, 10, 10000),
    LMX_INT(acceleration, accA, acceleration.accA, 4000, 10, 10000),
    LMX_INT(acceleration, accB, acceleration.accB, 4000, 10, 10000),
    LMX_FLOAT(svg, baseTime, svg.baseTime, 3, 1, 60),
    LMX_INT(svg, attachLayer, svg.attachLayer, 4, 0, 10),
    LMX_FLOAT(svg, attachTime, svg.attachTime, 5, 1, 300),
    LMX_INT(svg, gradualTimeLayer, svg.gradualTimeLayer, 8, 0, 15),
    LMX_FLOAT(svg, lightIntensity, svg.lightIntensity, 1, 0.01, 2),
    LMX_FLOAT(svg, adjustX, svg.adjustX, 100, 50, 150),
    LMX_FLOAT(svg, adjustY, svg.adjustY, 100, 50, 150),
    LMX_BOOL(svgRaft, enable, svgRaft.enable, true),
    LMX_FLOAT(svgRaft, margin, svgRaft.margin, 5, 0, 15),
    LMX_FLOAT(svgRaft, thickness, svgRaft.thickness, 0.2, 0.2, 2),
    LMX_BOOL(svgRaft, squareOutline, svgRaft.squareOutline, true),
    LMX_BOOL(svgRaft, bevelEdge, svgRaft.bevelEdge, false),
    LMX_INT(svgRaft, edgeAngle, svgRaft.edgeAngle, 30, 15, 75),
    LMX_FLOAT(svgRaft, edgeHeight, svgRaft.edgeHeight, 2, 1, 5),
    LMX_FLOAT(svgRaft, edgeThickness, svgRaft.edgeThickness, 1, 0.5, 5),
    LMX_BOOL(svgInfill, enable, svgInfill.enable, false),
    LMX_INT(svgInfill, topSolidCnt, svgInfill.topSolidCnt, 40, 10, 300),
    LMX_INT(svgInfill, bottomSolidCnt, svgInfill.bottomSolidCnt, 40, 10, 300),
    LMX_FLOAT(svgInfill, shellThickness, svgInfill.shellThickness, 2, 0.2, 10),
    LMX_FLOAT(svgInfill, infillThickness, svgInfill.infillThickness, 1, 0.1, 5),
    LMX_FLOAT(svgInfill, density, svgInfill.density, 0.2, 0, 1),
    LMX_FLOAT(svgInfill, zPrecision, svgInfill.zPrecision, 0.1, 0.025, 0.25),
    LMX_FLOAT(svgSupportSpace, space, svgSupportSpace.space, 0, 0, 1),
    LMX_FLOAT(svgSupportSpace, tipTopHeight, svgSupportSpace.tipTopHeight, 0.6, 0, 5),
    LMX_INT(svgSupportSpace, maxSpaceAngle, svgSupportSpace.maxSpaceAngle, 30, 15, 75),
    LMX_FLOAT(svgSupportSpace, maxSpliceDist, svgSupportSpace.maxSpliceDist, 0.05, 0, 0.1),
    LMX_BOOL(prepOfs, enable, prepOfs.enable, false),
    LMX_FLOAT(prepOfs, angle, prepOfs.angle, 0, -15, 15),
    LMX_BOOL(waxHexaSup, enable, waxHexaSup.enable, true),
    LMX_FLOAT(waxHexaSup, margin, waxHexaSup.margin, 0, 0, 1),
    LMX_FLOAT(waxHexaSup, topSolidThickness, waxHexaSup.topSolidThickness, 1, 0.1, 10),
    LMX_FLOAT(waxHexaSup, bottomSolidThickness, waxHexaSup.bottomSolidThickness, 0, 0, 10),
    LMX_FLOAT(waxHexaSup, shellThickness, waxHexaSup.shellThickness, 1, 0.25, 5),
    LMX_FLOAT(waxHexaSup, infillThickness, waxHexaSup.infillThickness, 1, 0.25, 5),
    LMX_FLOAT(waxHexaSup, density, waxHexaSup.density, 0.5, 0, 1),
    LMX_FLOAT(waxHexaSup, roofGradient, waxHexaSup.roofGradient, 60, 15, 85),
    LMX_FLOAT(waxHexaSup, zPrecision, waxHexaSup.zPrecision, 0.1, 0.025, 0.25),
    LMX_BOOL(waxPostSup, enable, waxPostSup.enable, true),
    LMX_FLOAT(waxPostSup, margin, waxPostSup.margin, 0, 0, 1),
    LMX_FLOAT(waxPostSup, topSolidThickness, waxPostSup.topSolidThickness, 1, 0.1, 10),
    LMX_FLOAT(waxPostSup, shellThickness, waxPostSup.shellThickness, 0.3, 0, 5),
    LMX_FLOAT(waxPostSup, postSize, waxPostSup.postSize, 1, 0.25, 5),
    LMX_FLOAT(waxPostSup, postSpace, waxPostSup.postSpace, 0.2, 0.05, 0.5),
    LMX_FLOAT(waxPostSup, gapRatio, waxPostSup.gapRatio, 0.3, 0, 0.6),
    LMX_FLOAT(waxPostSup, gapAngle, waxPostSup.gapAngle, 60, 15, 75),
    LMX_FLOAT(waxPostSup, roofGradient, waxPostSup.roofGradient, 60, 15, 85),
    LMX_FLOAT(waxPostSup, zPrecision, waxPostSup.zPrecision, 0.1, 0.025, 0.25),
    LMX_BOOL(waxWallClip, enable, waxWallClip.enable, true),
    LMX_FLOAT(waxWallClip, fastRatio, waxWallClip.fastRatio, 0.33333334, 0, 1),
    LMX_FLOAT(waxWallClip, clipMargin, waxWallClip.clipMargin, 0.1, 0.05, 0.5),
};

#undef LMX_FLOAT
#undef LMX_INT
#undef LMX_BOOL
#undef LMX_ENUM

void setDefault(const SlicerSetting& setting, SlicerConfig& config)
{
    std::visit([&](auto ref) { ref(config) = static_cast<std::remove_reference_t<decltype(ref(config))>>(
                                   setting.defaultValue); },
               setting.field);
}

// Clamps one numeric field to the row's closed range [low, high]. The bounds are cast to T, so an
// int field compares against whole numbers. Infinities compare normally, so +inf becomes high and
// -inf becomes low.
template <typename T>
void clampValue(T& value, const SlicerSetting& setting)
{
    const T low = static_cast<T>(setting.low);
    const T high = static_cast<T>(setting.high);
    if constexpr (std::is_floating_point_v<T>) {
        // Every comparison with NaN is false, so without this check a NaN would slip past both
        // tests below unchanged. Instead it takes the row's default and skips the range test.
        if (std::isnan(value)) {
            value = static_cast<T>(setting.defaultValue);
            return;
        }
    }
    // Example: a layerHeight of 0.5 with range 0.01..0.4 becomes 0.4; a minSpeed of 0 with range
    // 1..20 becomes 1.
    if (value < low)
        value = low;
    else if (value > high)
        value = high;
}

// Only Float and Int rows are clamped. Bool needs no range, and an Enum value is left as it is, so
// a value outside its name table reaches slicerEnumName when the file is written. The kind must
// match the variant's alternative, or std::get throws std::bad_variant_access.
void clampSetting(const SlicerSetting& setting, SlicerConfig& config)
{
    if (setting.kind == SettingKind::Float)
        clampValue(std::get<float& (*)(SlicerConfig&)>(setting.field)(config), setting);
    else if (setting.kind == SettingKind::Int)
        clampValue(std::get<int& (*)(SlicerConfig&)>(setting.field)(config), setting);
}

// Rules that tie fields together. SlicerConfig::clamp runs them after the per-field pass, so they
// see in-range inputs and have the last word on these fields.
void applyCrossRules(SlicerConfig& config)
{
    // Keeps the prime tower's inner size at least 0.4 below its outer size: outerSize 20 with
    // innerSize 19.8 gives innerSize 19.6. Because outerSize is at least 10 after the clamp, the
    // lowered innerSize is at least 9.6, still inside its own 5..100 range.
    if (config.primeTower.outerSize - config.primeTower.innerSize < 0.4f)
        config.primeTower.innerSize = config.primeTower.outerSize - 0.4f;
    // Caps lineSupport.deltaZ at one and a half layers. With layerHeight 0.1 the cap is 0.15, so a
    // deltaZ of 0.2 drops to 0.15. The default layerHeight 0.18 gives a cap of 0.27 and leaves the
    // default deltaZ of 0.2 alone.
    if (config.lineSupport.deltaZ > 1.5f * config.layerHeight)
        config.lineSupport.deltaZ = 1.5f * config.layerHeight;
    // Vase mode overrides whatever the user set for these three fields, even values the clamp just
    // kept. Each forced value lies inside its row's range (0..10, 0..1 and 1..4), so the record
    // stays within every range.
    if (config.spiralize.vaseMode) {
        config.shell.count = 1;
        config.infill.density = 0.0f;
        config.infill.sparseCombineCnt = 1;
    }
}

// Writes one value with the stream's current formatting. Floats use default notation with
// precision 6, so 0.18f prints as 0.18 and 0.33333334f as 0.333333. Bools print as true or false
// because write sets boolalpha. An enum prints the name that its int index maps to in the row's
// table.
void writeValue(std::ostream& out, const SlicerSetting& setting, SlicerConfig& config)
{
    switch (setting.kind) {
    case SettingKind::Float: out << std::get<float& (*)(SlicerConfig&)>(setting.field)(config); break;
    case SettingKind::Int: out << std::get<int& (*)(SlicerConfig&)>(setting.field)(config); break;
    case SettingKind::Bool: out << std::get<bool& (*)(SlicerConfig&)>(setting.field)(config); break;
    case SettingKind::Enum:
        // The lookup uses this row's own table, so two enum settings holding the same int can
        // print different names.
        out << slicerEnumName(setting.names, std::get<int& (*)(SlicerConfig&)>(setting.field)(config));
        break;
    }
}

// Emits the rows in table order as "key = value" lines. Each time a row's section differs from the
// previous row's, compared by content, it first writes a blank line and the [section] header.
void writeSettings(std::ostream& out, SlicerConfig& config)
{
    // Starts empty, so the leading top-level rows, whose section is "", match it and get no
    // header; the first header written is [dimension].
    std::string_view section;
    for (const SlicerSetting& setting : kSettings) {
        if (setting.section != section) {
            section = setting.section;
            out << "\n[" << section << "]\n";
        }
        // The key is exactly what the row spells, such as count inside [shell] or precision in the
        // top-level block; keys repeat across sections, so only the preceding header makes a line
        // unambiguous.
        out << setting.key << " = ";
        writeValue(out, setting, config);
        out << '\n';
    }
}

} // namespace

// The span views the namespace-scope array, which has static storage, so it stays valid for the
// whole run.
std::span<const SlicerSetting> slicerSettings()
{
    return kSettings;
}

// Every field first gets its {} initializer, then each row overwrites its own field with the table
// default, in table order.
SlicerConfig::SlicerConfig()
{
    for (const SlicerSetting& setting : kSettings)
        setDefault(setting, *this);
}

// Static wrapper over initSlicerEnumNames; it needs no SlicerConfig instance.
void SlicerConfig::initEnumNames()
{
    initSlicerEnumNames();
}

// Works in place on the caller's record. The per-field pass must come first, because the cross
// rules read layerHeight and the prime-tower sizes and expect them to be in range already.
void SlicerConfig::clamp(SlicerConfig& config)
{
    for (const SlicerSetting& setting : kSettings)
        clampSetting(setting, config);
    applyCrossRules(config);
}

void SlicerConfig::write(const std::shared_ptr<slicerConfig::IVirtualFile>& file, const SlicerConfig& config)
{
    // Clamps a copy, so writing never changes the caller's config, and the file holds clamped
    // values even if the caller never called clamp.
    SlicerConfig clamped = config;
    clamp(clamped);
    file->open(true);
    // The stream writes straight into the virtual file's buffer; file must be non-null.
    std::ostream out(file->streambuf());
    // The classic locale keeps the decimal point a '.' and numbers free of grouping separators
    // whatever the global locale is, so 0.18 is never written as 0,18.
    out.imbue(std::locale::classic());
    // Makes stream failures throw std::ios_base::failure so the try block below can report them;
    // without this, a failed write would only set a state flag.
    out.exceptions(std::ios::failbit | std::ios::badbit);
    // Bool fields then print as true or false instead of 1 or 0.
    out << std::boolalpha;
    try {
        writeSettings(out, clamped);
        // Flushing inside the try makes a failure to push out buffered data throw here, where it
        // is caught and reported with the file's path.
        out.flush();
    } catch (const std::ios_base::failure&) {
        // Only stream failures are converted. Other exceptions pass through unchanged, such as the
        // std::out_of_range for an enum value without a name.
        throw std::runtime_error("fail to write file " + file->path());
    }
    // close() reports failure by returning false, and that case gets the same message as a failed
    // write.
    if (!file->close())
        throw std::runtime_error("fail to write file " + file->path());
}
