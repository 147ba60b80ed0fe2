#pragma once

// Contour files of an elliptic ring letter "O" centred at (150, 150) for the stand-in slicer's benchmarks.
#include "ModelLayers.h"
#include "ScratchFile.h"
#include "SliceSettings.h"

#include <cmath>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>

namespace benchsupport {

// The settings the ring letters are sliced with: three shells and solid infill.
inline rarorara::SliceSettings solidSettings()
{
    rarorara::SliceSettings settings;
    settings.shellCount = 3;
    settings.infillDensity = 1.0f;
    return settings;
}

// One ring loop of a contour file: `points` corners of the ellipse with radii rx, ry (millimetres).
inline std::string ellipseLoop(double rx, double ry, bool clockwise, int points)
{
    std::ostringstream line;
    line << "loopFlag:1,loopPnts:";
    for (int i = 0; i <= points; ++i) {
        const double a = (clockwise ? -2.0 : 2.0) * std::numbers::pi * (i % points) / points;
        line << static_cast<float>(150.0 + rx * std::cos(a)) << "," << static_cast<float>(150.0 + ry * std::sin(a))
             << ";";
    }
    return line.str();
}

// The ring between an outer and an inner ellipse, `height` millimetres high, as a contour file in the
// temporary folder; removed with the object.
class RingContourFile {
public:
    struct Ring {
        double outerX, outerY, innerX, innerY;
        int points;
    };

    RingContourFile(const std::string& name, float height, const Ring& ring)
        : _file(name)
    {
        const rarorara::SliceSettings settings = solidSettings();
        const auto tops = rarorara::planLayerTops(height, settings.firstLayerHeight, settings.layerHeight);
        const std::string loops = ellipseLoop(ring.outerX, ring.outerY, false, ring.points) + "\n" +
                                  ellipseLoop(ring.innerX, ring.innerY, true, ring.points) + "\n";
        std::ofstream out(path(), std::ios::binary);
        out << "version:1.0\nlayerNum:" << tops.size() << "\n";
        for (size_t i = 0; i < tops.size(); ++i)
            out << "layer:" << i << ",z:" << tops[i] / 1000.0f << ",loopNum:2,useLastLayer:0\n" << loops;
    }
    const std::string& path() const { return _file.path(); }

private:
    ScratchFile _file;
};

} // namespace benchsupport
