/*
 * Turns the slicer's argument list into a CommandLine and throws SlicerError at the first problem.
 * parseCommandLine walks option and value pairs and hands each --model token to
 * parseModelArgument. That function cuts off the file path and feeds the remaining '*'-separated
 * fields to readField, where pairList and the field readers check each number. The required
 * options are checked only after every argument has been read, so a bad argument is reported
 * before a missing one.
 */
#include "CommandLine.h"

#include "SlicerError.h"
#include "TextNumbers.h"

#include <string_view>

namespace rarorara {

namespace {

constexpr std::string_view kFilePrefix = "file:";
constexpr std::string_view kExtruderField = "*extruder:";

[[noreturn]] void fail(const std::string& message) { throw SlicerError(message); }

float floatField(std::string_view name, std::string_view text)
{
    float value = 0.0f;
    if (!parseFloat(text, value))
        fail("bad number in model field " + std::string(name) + ": '" + std::string(text) + "'");
    return value;
}

int extruderField(std::string_view name, std::string_view text)
{
    int value = 0;
    // Extruders are numbered 0 and 1 only, so "2" or "-1" throws here.
    if (!parseInt(text, value) || value < 0 || value > 1)
        fail("bad extruder in model field " + std::string(name) + ": '" + std::string(text) + "'");
    return value;
}

// "a,b;a,b;..." with a trailing ';'.
template <typename Second, typename ReadSecond>
std::vector<std::pair<float, Second>> pairList(std::string_view name, std::string_view text, ReadSecond readSecond)
{
    std::vector<std::pair<float, Second>> pairs;
    const auto items = splitText(text, ';');
    // Splitting "0.2,0;5,1;" gives "0.2,0", "5,1" and an empty last item. A non-empty last item
    // means the trailing ';' is missing. The loop below leaves that empty item out and yields
    // (0.2,0) and (5,1).
    if (items.back().empty() == false)
        fail("model field " + std::string(name) + " does not end with ';'");
    for (size_t i = 0; i + 1 < items.size(); ++i) {
        const auto parts = splitText(items[i], ',');
        if (parts.size() != 2)
            fail("bad pair in model field " + std::string(name) + ": '" + std::string(items[i]) + "'");
        // readSecond checks the second number, so zExtruders pairs need an extruder of 0 or 1
        // while holePoints pairs take any float.
        pairs.emplace_back(floatField(name, parts[0]), readSecond(name, parts[1]));
    }
    return pairs;
}

void readField(std::string_view field, ModelArgument& model)
{
    // Splits at the first colon only, so a value may itself hold ':'.
    const size_t colon = field.find(':');
    if (colon == std::string_view::npos)
        fail("model field without a value: '" + std::string(field) + "'");
    const std::string_view name = field.substr(0, colon);
    const std::string_view value = field.substr(colon + 1);
    if (name == "extruder") {
        model.extruder = extruderField(name, value);
    } else if (name == "type") {
        if (value != "model")
            fail("unknown model type '" + std::string(value) + "'");
    } else if (name == "format") {
        if (value == "gp")
            model.format = ModelFormat::Contours;
        else if (value == "stl")
            model.format = ModelFormat::Stl;
        else
            fail("unknown model format '" + std::string(value) + "'");
    } else if (name == "sequence") {
        // parseInt writes straight into model.sequence. A failed or negative value throws, so the
        // model being built is discarded.
        if (!parseInt(value, model.sequence) || model.sequence < 0)
            fail("bad sequence number '" + std::string(value) + "'");
    } else if (name == "preExtrudeLen") {
        model.preExtrudeLength = floatField(name, value);
        if (model.preExtrudeLength < 0.0f)
            fail("negative preExtrudeLen");
    } else if (name == "decShellZ") {
        model.decShellZ = floatField(name, value);
    } else if (name == "zExtruders") {
        model.zExtruders = pairList<int>(name, value, extruderField);
    } else if (name == "holePoints") {
        model.holePoints = pairList<float>(name, value, floatField);
    } else if (name == "brimExtruder") {
        model.brimExtruder = extruderField(name, value);
    } else {
        fail("unknown model field '" + std::string(name) + "'");
    }
}

void readMaxSize(const std::string& text, CommandLine& line)
{
    const auto parts = splitText(text, 'x');
    // For "200x200x150" the three parts go straight into maxX, maxY and maxZ. A part count other
    // than three, a non-number, or a size of zero or below throws.
    if (parts.size() != 3 || !parseFloat(parts[0], line.maxX) || !parseFloat(parts[1], line.maxY) ||
        !parseFloat(parts[2], line.maxZ) || line.maxX <= 0.0f || line.maxY <= 0.0f || line.maxZ <= 0.0f)
        fail("bad build volume '" + text + "' (expected XxYxZ)");
}

} // namespace

ModelArgument parseModelArgument(const std::string& token)
{
    // The path runs to the last "*extruder:", so it may hold spaces, '*' and ':'.
    const size_t extruderAt = token.rfind(kExtruderField);
    // Besides requiring the prefix and the extruder field, this check keeps extruderAt -
    // kFilePrefix.size() below from wrapping around.
    if (!token.starts_with(kFilePrefix) || extruderAt == std::string::npos || extruderAt < kFilePrefix.size())
        fail("bad model argument '" + token + "'");
    ModelArgument model;
    model.file = token.substr(kFilePrefix.size(), extruderAt - kFilePrefix.size());
    if (model.file.empty())
        fail("model argument without a file");

    bool hasFormat = false;
    // The fields start at the 'e' of "extruder:", so the extruder is read like any other field.
    // Empty fields left by a doubled or trailing '*' are skipped.
    for (std::string_view field : splitText(std::string_view(token).substr(extruderAt + 1), '*')) {
        if (field.empty())
            continue;
        hasFormat = hasFormat || field.starts_with("format:");
        readField(field, model);
    }
    // ModelArgument defaults to contours, but a token without a format field is still rejected.
    if (!hasFormat)
        fail("model argument without a format: '" + token + "'");
    return model;
}

CommandLine parseCommandLine(const std::vector<std::string>& arguments)
{
    CommandLine line;
    bool hasMaxSize = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        // Every option takes the next argument as its value, whatever that looks like, so "-G
        // --config" sets the G-code path to "--config".
        if (option != "-G" && option != "--config" && option != "--maxsize" && option != "--model")
            fail("unknown option '" + option + "'");
        if (i + 1 >= arguments.size())
            fail("option " + option + " lacks its value");
        const std::string& value = arguments[++i];
        if (option == "-G")
            line.gcodePath = value;
        else if (option == "--config")
            line.configPath = value;
        else if (option == "--maxsize") {
            readMaxSize(value, line);
            hasMaxSize = true;
        } else if (option == "--model")
            line.models.push_back(parseModelArgument(value));
    }
    // Required options are checked after the loop, and an empty -G value counts as missing. A
    // repeated -G or --config keeps its last value, while each --model adds a model.
    if (line.gcodePath.empty())
        fail("no G-code path (-G)");
    if (line.configPath.empty())
        fail("no configuration file (--config)");
    if (!hasMaxSize)
        fail("no build volume (--maxsize)");
    if (line.models.empty())
        fail("no model (--model)");
    return line;
}

} // namespace rarorara
