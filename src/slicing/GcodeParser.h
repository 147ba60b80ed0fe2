#pragma once

#include "slicing/GcodeMove.h"

#include <array>
#include <atomic>
#include <string>
#include <string_view>

// Reads the slicer's G-code, plain or inside a ".gx" job file, into layers of paths of moves.
class GcodeParser {
public:
    // 0 when the file was read to its end, -1 on failure (with a message on standard output). A set
    // `cancelled` flag (polled every few thousand lines) ends the reading early as a failure, without
    // layers.
    int loadFile(const std::string& path, ParsedLayers& layers, const std::atomic<bool>* cancelled = nullptr);
    void reset();

    // Reads and checks the job file header at the start of the file's bytes; `gcodeStart` becomes the offset
    // of the G-code.
    bool readXgcodeHeader(std::string_view bytes, size_t& gcodeStart);
    // One command line without its comment; may append a move. False on a number that is not finite.
    bool parseLine(std::string_view line, std::vector<GcodeMove>& moves);
    bool parseMove(std::string_view text, std::vector<GcodeMove>& moves);
    bool parseG92(std::string_view text);
    bool parseM118(std::string_view text);

    // Taken from a job file header.
    float headerMinutes() const { return _headerMinutes; }
    double headerMetresT0() const { return _headerMetres[0]; }
    double headerMetresT1() const { return _headerMetres[1]; }
    const engine::Vec3& m118Position() const { return _m118Position; }
    int toolChanges() const { return _toolChanges; }

private:
    bool readLines(std::string_view gcode, ParsedLayers& layers, const std::atomic<bool>* cancelled);
    bool handleLine(std::string_view line, ParsedLayers& layers);
    bool handleComment(std::string_view line, ParsedLayers& layers);
    bool handleLayerComment(std::string_view value, ParsedLayers& layers);
    bool handleExtrudeRatio(std::string_view value);
    bool handleCommand(std::string_view line, const ParsedLayers& layers);
    void selectExtruder(std::string_view text);
    void openPath();
    GcodeMove currentMove() const;

    engine::Vec3 _position;
    engine::Vec3 _offset;
    std::array<bool, 3> _seenAxis{};
    bool _seenFeed = false;
    uint8_t _isModel = 1;
    std::array<double, 2> _e{};
    std::array<double, 2> _eOffset{};
    int _extruder = 0;
    float _feed = 0.0f;
    float _headerMinutes = 0.0f;
    std::array<double, 2> _headerMetres{};
    engine::Vec3 _m118Position;
    int _toolChanges = 0;

    // Working state of one load.
    float _layerHeight = 0.2f;
    float _extrusionRatio = 1.0f;
    bool _firstLayer = true;
    ParsedLayer _currentLayer;
    GcodeMove _rememberedMove;
    // Moves of the last path of the last committed layer: room reserved for the next path.
    size_t _pathMovesHint = 0;
};
