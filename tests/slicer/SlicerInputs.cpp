/*
 * Test helpers that run the built slicer as a child process and build its inputs. The run sends
 * the child's standard output and error to files in a given folder, waits for it, then reads both
 * files back. Other helpers write a default configuration changed by a callback, write binary STL
 * meshes from corner lists and index triangles, and build contour-file text lines and integer
 * outlines in micrometres.
 */
#include "SlicerInputs.h"

#include "slicing/SlicerConfigFile.h"
#include "slicing/SlicerProcess.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>

// Passed to posix_spawn so the child gets this process's environment.
extern char** environ;

namespace slicertest {

std::string slicerProgram() { return SlicerProcess::defaultProgram(); }

ProgramRun runSlicerProgram(const std::vector<std::string>& arguments, const std::string& folder)
{
    // Only argv[0] is fixed here; the executable's path comes from slicerProgram below.
    std::vector<std::string> argv{"rarorara.exe"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    // These point into argv's strings, so argv must not change until posix_spawn has returned.
    std::vector<char*> pointers;
    for (std::string& argument : argv)
        pointers.push_back(argument.data());
    // posix_spawn needs a null-terminated argument list.
    pointers.push_back(nullptr);

    const std::string outPath = folder + "/stdout.txt";
    const std::string errPath = folder + "/stderr.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Descriptors 1 and 2 are opened in the child and truncated, so output from an earlier run in
    // the same folder never carries over.
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    const std::string program = slicerProgram();
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, pointers.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ProgramRun run;
    // A failed spawn returns exitCode -1 with empty out and err.
    if (spawned != 0)
        return run;
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal also reports -1.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = readText(outPath);
    run.err = readText(errPath);
    return run;
}

void writeConfig(const std::string& path, const std::function<void(SlicerConfig&)>& edit)
{
    SlicerConfig::initEnumNames();
    SlicerConfig config;
    if (edit)
        edit(config);
    SlicerConfig::write(std::make_shared<slicerConfig::DiskFile>(path), config);
}

void writeText(const std::string& path, const std::string& text)
{
    // The temporary stream flushes and closes at the end of the statement. Binary mode writes the
    // bytes unchanged.
    std::ofstream(path, std::ios::binary) << text;
}

std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    // A file that cannot be opened yields an empty string.
    text << in.rdbuf();
    return text.str();
}

namespace {

void putFloat(std::string& out, float value)
{
    uint32_t bits = 0;
    // Copies the float's bit pattern, then writes it low byte first.
    std::memcpy(&bits, &value, 4);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((bits >> (8 * i)) & 0xff));
}

// A binary STL file of the triangles (indices into the corners).
void writeTriangles(const std::string& path, const std::vector<std::array<float, 3>>& corners,
                    const std::vector<std::array<int, 3>>& faces)
{
    // The 80-byte header is spaces, followed by the triangle count as a little-endian uint32.
    std::string bytes(80, ' ');
    const auto count = static_cast<uint32_t>(faces.size());
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<char>((count >> (8 * i)) & 0xff));
    for (const auto& face : faces) {
        for (int i = 0; i < 3; ++i)
            putFloat(bytes, 0.0f);  // normal, not read
        // Each face's three indices pick corners in order, so the winding sets which way the
        // triangle faces.
        for (int v : face)
            for (float coordinate : corners[static_cast<size_t>(v)])
                putFloat(bytes, coordinate);
        // The 2-byte attribute field ends each 50-byte record (12 floats of 4 bytes, plus 2).
        bytes += std::string(2, '\0');
    }
    writeText(path, bytes);
}

} // namespace

void writeCubeStl(const std::string& path, float size, float x, float y, float height)
{
    // A zero height gives a cube. For example, size 10 with height 0 gives z = 10.
    const float z = height > 0.0f ? height : size;
    writeTriangles(path,
                   {{x, y, 0}, {x + size, y, 0}, {x + size, y + size, 0}, {x, y + size, 0},
                    {x, y, z}, {x + size, y, z}, {x + size, y + size, z}, {x, y + size, z}},
                   {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
                    {1, 2, 6}, {1, 6, 5}, {2, 3, 7}, {2, 7, 6}, {3, 0, 4}, {3, 4, 7}});
}

void writeSquareRingStl(const std::string& path, float size, float x, float y, float band, float height)
{
    // Outer corners 0-3 and inner 4-7 counter-clockwise on the plate, the same at the top from 8.
    std::vector<std::array<float, 3>> corners;
    // This builds 16 corners at index 8·level + 4·(inner ? 1 : 0) + corner.
    for (const float z : {0.0f, height})
        for (const float inset : {0.0f, band})
            for (const auto& [cx, cy] : {std::pair{x + inset, y + inset}, std::pair{x + size - inset, y + inset},
                                         std::pair{x + size - inset, y + size - inset},
                                         std::pair{x + inset, y + size - inset}})
                corners.push_back({cx, cy, z});
    std::vector<std::array<int, 3>> faces;
    for (int i = 0; i < 4; ++i) {
        // For side i, o and o1 are outer corners and in and in1 are inner ones. Each side gives 8
        // triangles, 32 in all.
        const int o = i, o1 = (i + 1) % 4, in = 4 + i, in1 = 4 + (i + 1) % 4;
        faces.push_back({o, in, in1});  // bottom, facing down
        faces.push_back({o, in1, o1});
        faces.push_back({8 + o, 8 + o1, 8 + in1});  // top, facing up
        faces.push_back({8 + o, 8 + in1, 8 + in});
        faces.push_back({o, o1, 8 + o1});  // outside
        faces.push_back({o, 8 + o1, 8 + o});
        faces.push_back({in1, in, 8 + in});  // the hole's side
        faces.push_back({in1, 8 + in, 8 + in1});
    }
    writeTriangles(path, corners, faces);
}

std::string squareLoop(int flag, float x, float y, float size, bool clockwise)
{
    std::vector<std::pair<float, float>> points{{x, y}, {x + size, y}, {x + size, y + size}, {x, y + size}};
    // Swapping the second and fourth points reverses the order to (x,y), (x,y+s), (x+s,y+s),
    // (x+s,y).
    if (clockwise)
        std::swap(points[1], points[3]);
    // Repeating the first point closes the loop. For example, squareLoop(1, 0, 0, 2) gives
    // "loopFlag:1,loopPnts:0,0;2,0;2,2;0,2;0,0;".
    points.push_back(points.front());
    std::ostringstream line;
    line << "loopFlag:" << flag << ",loopPnts:";
    for (const auto& [px, py] : points)
        line << px << "," << py << ";";
    return line.str();
}

std::string modelToken(const std::string& file, const std::string& format, int sequence, const std::string& extra)
{
    return "file:" + file + "*extruder:0*type:model*format:" + format + "*sequence:" + std::to_string(sequence) +
           "*preExtrudeLen:300*decShellZ:17.5" + extra;
}

Path rectangleUm(double x0, double y0, double x1, double y1, bool hole)
{
    // Rounds millimetres to whole micrometres, so 1.29 becomes 1290.
    auto u = [](double mm) { return static_cast<ClipperLibX::cInt>(std::llround(mm * 1000.0)); };
    Path path{{u(x0), u(y0)}, {u(x1), u(y0)}, {u(x1), u(y1)}, {u(x0), u(y1)}};
    // Reversing the points flips the winding.
    if (hole)
        std::reverse(path.begin(), path.end());
    return path;
}

Path squareUm(double corner, double size, bool hole)
{
    return rectangleUm(corner, corner, corner + size, corner + size, hole);
}

} // namespace slicertest
