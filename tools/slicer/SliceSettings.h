#pragma once

#include <array>

namespace rarorara {

// The settings the slicer uses, taken from the configuration file.
struct SliceSettings {
    float filamentDiameter = 1.75f;
    float extrusionRatio = 1.0f;
    float layerHeight = 0.18f;
    float firstLayerHeight = 0.27f;
    float pathWidth = 0.4f;
    int baseSpeed = 80;          // mm/s
    int travelSpeed = 120;       // mm/s
    float travelZSpeed = 7.0f;   // mm/s
    int firstLayerMaxSpeed = 20; // mm/s
    int firstLayerMaxTravelSpeed = 70; // mm/s, travels on the first layer
    int shellCount = 2;
    float firstExtrusionRatio = 1.0f;
    float infillDensity = 0.15f;
    int infillStartAngle = 45;   // degrees
    int infillCrossAngle = 90;   // degrees, added on every other layer
    std::array<float, 2> travelRetractLength{1.3f, 1.3f};  // per tool, on travels
    std::array<float, 2> changeRetractLength{1.3f, 1.3f};  // per tool, when the tool is put away
    std::array<int, 2> retractSpeed{30, 30};
    // Travels that stay inside the letter's printed area and are shorter than this (mm) do not retract: the
    // nozzle moves over the letter's own lines, too briefly to ooze. The configuration file has no such
    // setting; 1.5 mm is what mature slicers use.
    float retractMinTravel = 1.5f;
    // At most this many travel retractions while the tool extrudes as much filament as one retraction draws
    // back, so that no stretch of filament is ground by the drive again and again; further travels in that
    // window go without. The configuration file has no such setting; 90 is what mature slicers use.
    int retractMaxCount = 90;
    std::array<int, 2> primeSpeed{30, 30};
    bool parkAtCentre = false;   // at the job's end: the plate's centre, else the home corner
    struct Bridge {
        bool enable = true;
        float minArea = 15.0f;    // mm², smaller hollows need no bridge
        float speedRatio = 0.8f;
        int angleStep = 15;       // degrees between the directions tried
    } bridge;
    bool fanAlwaysOff = false;
    float fanTurnOnHeight = 0.0f;  // the fan runs on layers starting at or above this height (mm)
    enum class TravelLift { Never, Always, OverOutlines };
    TravelLift travelLift = TravelLift::Never;  // travels go up by travelLiftHeight: all, or those crossing outlines
    float travelLiftHeight = 0.0f;

    struct WasteWall {
        bool enable = false;
        float length = 10.0f;  // mm of filament at a tool change
        int speed = 80;
        float posX = 0.0f;     // from the plate centre
        float posY = -200.0f;
        float sizeX = 500.0f;
        float sizeY = 1.0f;
    } wasteWall;
    struct WasteExtrude {
        bool enable = false;
        float length = 10.0f;     // mm of filament at a tool change
        int speed = 50;
        float distModel = 10.0f;  // mm beside the model
    } wasteExtrude;
};

} // namespace rarorara
