#pragma once

// The reason codes the slicer writes at the start of its error line ("error: <code>: <text>"), for the
// failures a program may tell apart. Any other failure has a code of its own or none.
namespace slicerreason {

// A model's top lies above the build height.
inline constexpr const char* kTooTall = "too-tall";
// A model's paths (brim lines included) reach beyond the plate.
inline constexpr const char* kOffPlate = "off-plate";
// The waste wall finds no free place on the plate.
inline constexpr const char* kNoWallRoom = "no-wall-room";
// A tool's prime line finds no free place on the plate.
inline constexpr const char* kNoPrimeRoom = "no-prime-room";
// Anything else printed beyond the build volume.
inline constexpr const char* kOutsideVolume = "outside-volume";
// Bad arguments or settings, unreadable or malformed model files.
inline constexpr const char* kBadInput = "bad-input";
// The G-code file cannot be written.
inline constexpr const char* kCannotWrite = "cannot-write";

// The codes the slicer writes at the start of a warning about one model ("warning: <code>: <model file>:
// <text>"), the model's file as its command line gives it, for the warnings a program names by their letter.
// A contour file's walls are only faces and no STL file beside it shows their width: they are printed one
// path width wide.
inline constexpr const char* kFaceWalls = "face-walls";

// A model is too tall when its top lies more than this above the build height, mm.
inline constexpr double kHeightTolerance = 0.001;
inline bool tallerThanVolume(double topMm, double buildHeightMm) { return topMm > buildHeightMm + kHeightTolerance; }

// Where the last layer of a model `heightMm` tall ends: its height in whole micrometres, rounded down (in
// single precision, as heights are kept), so that no layer ends above the model's top.
inline int lastLayerTopUm(float heightMm) { return static_cast<int>(heightMm * 1000.0f); }

// A contour file gives a model's top as its last layer's, which lastLayerTopUm rounded down: the model's own
// top lies within the micrometre above it, taken at its middle.
inline double contourModelTopMm(int lastLayerTopUm) { return (lastLayerTopUm + 0.5) / 1000.0; }

} // namespace slicerreason
