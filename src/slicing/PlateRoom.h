#pragma once

#include <optional>
#include <vector>

// Room on the plate for what the slicer prints beside the models (the waste wall, prime lines), as the
// slicer finds it and as the program looks for it before slicing.
namespace plateroom {

// A rectangle on the plate, mm, in the frame whose origin is the plate's centre.
struct PlateArea {
    float x0 = 0.0f;
    float y0 = 0.0f;
    float x1 = 0.0f;
    float y1 = 0.0f;

    float width() const { return x1 - x0; }
    float height() const { return y1 - y0; }
    PlateArea grown(float by) const { return {x0 - by, y0 - by, x1 + by, y1 + by}; }
    bool overlaps(const PlateArea& other) const
    {
        return x0 < other.x1 && other.x0 < x1 && y0 < other.y1 && other.y0 < y1;
    }
};

// The slicer keeps what it prints beside the models this far inside the plate's edges and this far from
// the models and from each other, mm.
inline constexpr float kPlateMargin = 5.0f;
inline constexpr float kClearance = 5.0f;

// The plate of the given size less `margin` along its edges.
PlateArea usablePlate(float plateX, float plateY, float margin);

// A strip asked for: its middle x, its front y, its length along x and its thickness along y.
struct StripRequest {
    float centreX = 0.0f;
    float frontY = 0.0f;
    float length = 0.0f;
    float thickness = 0.0f;
};

// The free place nearest to the asked strip inside `usable`, overlapping nothing of `taken`: lying along x
// as asked when any such place is free, else turned about the middle of the asked place to lie along y.
// Its length is shortened to the usable plate along the axis it lies on. None when it fits nowhere.
std::optional<PlateArea> nearestFreeStrip(const PlateArea& usable, const StripRequest& strip,
                                          const std::vector<PlateArea>& taken);

// The strip of a tool's prime line: a zigzag of rows one path width wide, a path width apart, carrying
// `filamentPathMm` of path, each row as long as the shorter side of the usable plate allows.
struct PrimeStrip {
    float rowLength = 0.0f;
    int rows = 0;
    float thickness = 0.0f;
};
PrimeStrip primeStrip(float pathLengthMm, float pathWidth, const PlateArea& usable);
// The prime strip as asked: in the usable plate's front left corner.
StripRequest primeStripRequest(const PrimeStrip& prime, const PlateArea& usable);

} // namespace plateroom
