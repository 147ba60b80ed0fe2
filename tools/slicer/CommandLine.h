#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace rarorara {

enum class ModelFormat { Contours, Stl };

// One "--model" argument: the file and the options of one letter.
struct ModelArgument {
    std::string file;
    int extruder = 0;
    ModelFormat format = ModelFormat::Contours;
    int sequence = 0;
    float preExtrudeLength = 0.0f;  // mm of filament primed by a tool before its first use
    float decShellZ = 0.0f;         // read, not used
    std::vector<std::pair<float, int>> zExtruders;  // (z, extruder used from there up)
    std::vector<std::pair<float, float>> holePoints;  // read, not used
    std::optional<int> brimExtruder;
};

struct CommandLine {
    std::string gcodePath;
    std::string configPath;
    float maxX = 0.0f;
    float maxY = 0.0f;
    float maxZ = 0.0f;
    std::vector<ModelArgument> models;
};

// Reads the arguments after the program name. Throws SlicerError naming what is wrong.
CommandLine parseCommandLine(const std::vector<std::string>& arguments);
// One model token, "file:<path>*extruder:<e>*type:model*format:gp*...".
ModelArgument parseModelArgument(const std::string& token);

} // namespace rarorara
