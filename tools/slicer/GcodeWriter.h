#pragma once

#include "OutlineCrossings.h"
#include "SliceSettings.h"
#include "TravelArea.h"

#include "geometry/OutlinePaths.h"

#include <array>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace rarorara {

// Writes the G-code dialect of the slicer into a text: ";layer:" comments, G0 travels, G1 extrusions with an
// absolute E per tool, "M108 Tn" tool changes and support blocks. E starts again from 0 ("G92 E0") after
// the first move of every layer (its retract, lift or travel), at every tool change and whenever it grows
// large, so that firmware keeping E in single precision keeps it exact. The reader then joins the layer's
// path to where the layer below ended, as it did when E was never reset. Coordinates in millimetres, origin at the plate's centre.
// A move outside the build volume is never written: it throws SlicerError.
class GcodeWriter {
public:
    static constexpr double kShortestExtrusion = 0.05;  // mm
    static constexpr float kParkClearance = 2.0f;       // mm

    // The build volume: sizeX by sizeY around the plate's centre, sizeZ high.
    GcodeWriter(const SliceSettings& settings, float sizeX, float sizeY, float sizeZ);

    void comment(const std::string& text);
    // Starts a layer of the given thickness whose moves run at z (mm); travels on the first layer keep its
    // travel limit.
    void beginLayer(float thicknessMm, float z, bool firstLayer);
    // Works at another height and thickness within the layer (waste on a taller wall), until called again.
    void setWorkingHeight(float thicknessMm, float z);
    float layerZ() const { return _layerZ; }
    float thickness() const { return _thickness; }
    void beginSupport();
    void endSupport();

    // The outlines of the layer that travels should not drag across (micrometres); cleared by beginLayer.
    void setOutlines(const Paths& outlines);
    // The printed area of the letter whose paths follow (micrometres); an empty one for what is printed
    // beside the letters. Cleared by beginLayer.
    void setTravelArea(const Paths& area);
    // Moves to (x, y) at the layer's z without extruding. Within the travel area it goes round what it would
    // cross, over the letter's own lines, and needs no retraction. Else it lifts as the settings ask (every
    // travel, or those crossing the layer's outlines) and retracts first when it leaves a travel area, lifts
    // or is at least the settings' least retracting travel long; unless the tool already made the settings'
    // most retractions within the last retraction length of filament it extruded.
    void travelTo(double x, double y);
    // Extrudes a straight line to (x, y) with the given feed (mm/s).
    void extrudeTo(double x, double y, float speed);
    // Extrudes along a closed loop or an open line, travelling to its start first. Points closer than
    // kShortestExtrusion to the last one kept are left out (their segments merge into the next), and a
    // path shorter than that is not printed.
    void printLoop(const Path& loop, float speed);
    void printLine(const Path& line, float speed);

    // Names the tool at the start of the program.
    void selectTool(int tool);
    // Puts the current tool away (retract) and selects `tool`.
    void changeTool(int tool);
    // Turns the part cooling fan on (full) or off, when it is not so already.
    void setFan(bool on);
    // Lifts to z, at most to the build volume's top, without moving in x and y.
    void liftTo(float z);
    // Ends the job: retracts, lifts `clearanceMm` above the highest point printed (at most to the build
    // volume's top), moves to (x, y) (these three only after a first move), and turns the heaters and
    // the fan off. When the build volume leaves less than kParkClearance above the highest point printed,
    // the head stays where it is: the park travel would drag over the print.
    void finish(float clearanceMm, double x, double y);

    // The width of the lines extruded from now on; the path width at the start.
    void setLineWidth(double widthMm) { _lineWidth = widthMm; }
    // Filament (mm) that a path of the given length takes on the current layer.
    double filamentFor(double pathLengthMm) const;

    int tool() const { return _tool; }
    double x() const { return _x; }
    double y() const { return _y; }
    const std::string& text() const { return _text; }

private:
    void printPath(const Path& path, bool closed, float speed);
    float travelSpeed() const;
    void resetE();
    bool retract(float length);
    void retractForTravel();
    bool wayCrosses(const std::vector<IntPoint>& way, double x, double y) const;
    void prime();
    void writeMove(const char* command, float speedMmPerS, bool withXY, bool withZ, const double* e);
    void checkInsideVolume() const;

    const SliceSettings& _settings;
    float _halfX = 0.0f;
    float _halfY = 0.0f;
    float _sizeZ = 0.0f;
    std::string _text;
    double _filamentArea = 0.0;
    double _lineWidth = 0.0;
    float _thickness = 0.0f;
    float _flowFactor = 1.0f;
    double _x = 0.0;
    double _y = 0.0;
    float _z = 0.0f;
    float _layerZ = 0.0f;
    float _highestPrinted = 0.0f;
    bool _firstLayer = false;
    bool _resetPending = false;  // E starts again after the layer's first move
    bool _fanOn = false;
    OutlineCrossings _outlines;
    const TravelArea* _travelArea = nullptr;                 // one of the kept, or none
    std::vector<std::unique_ptr<TravelArea>> _keptTravelAreas;  // the last built, latest last
    bool _positioned = false;
    int _tool = 0;
    std::array<double, 2> _e{};
    std::array<float, 2> _retracted{};
    std::array<double, 2> _extruded{};  // filament each tool extruded over the job, never reset
    std::array<std::deque<double>, 2> _travelRetractions;  // _extruded at each tool's recent travel retractions
};

} // namespace rarorara
