#pragma once

#include <cstdint>
#include <string>

namespace print {

// What the print parameter dialog returns and the slicer configuration is filled from. Lengths in
// millimetres, temperatures in degrees Celsius, speeds and accelerations in the slicer's units.
struct PrintParams {
    std::string printerType;
    std::string material;
    int32_t reserved = 1;
    int32_t quality = 1; // 0 low, 1 middle, 2 high
    int32_t platformTemp = 0;
    int32_t extruderTemp = 0;
    int32_t slicerMode = 0;   // 0 layer contours, 1 STL files
    int32_t infillShape = -1; // -1 none, 0 triangle, 1 hexagon, 2 sine wave
    int32_t wasteMode = 1;    // 0 waste extruded in place, 1 waste wall
    float infillDensity = 0.0f;
    float colorChangeSpeedRatio = 0.0f;
    float zAcceleration = 0.0f;
    bool lining = false;
    bool brim = false;
    float extrusionRatio = 0.0f;
    float retractSpeed = 0.0f;
    float retractLength = 0.0f;
    float reExtrudeSpeed = 0.0f;
    float overExtrudeLength = 0.0f;
    float changeRetractLength = 0.0f; // retraction at an extruder change
    float startSpeedRatio = 0.0f;
    float printSpeed = 0.0f;
    float layerHeight = 0.0f;
    float travelSpeed = 0.0f;
    float travelAcceleration = 0.0f;
    float zLift = 0.0f;
    float zSpeed = 0.0f;
    float firstLayerExtrusion = 0.0f; // percent
    float firstLayerSpeed = 0.0f;
    float startDistance = 0.0f;
    float overhangSpeedRatio = 0.0f;
    float decelerateArea = 0.0f;
    float wasteLength = 0.0f;
    float wasteHeight = 0.0f;
    float wasteOffset = 0.0f;
    float wasteWallX = 0.0f; // plate corner coordinates
    float wasteWallY = 0.0f;
    bool fan = false;
    std::string jobName; // job file name without extension
};

} // namespace print
