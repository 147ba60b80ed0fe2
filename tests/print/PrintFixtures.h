#pragma once

#include "print/MaterialChoice.h"
#include "print/PrintParamForm.h"
#include "print/PrintParams.h"
#include "print/PrintTask.h"
#include "print/RandomSource.h"

#include "geometry/LetterModel.h"

#include <fstream>
#include <iterator>
#include <string>

namespace printtest {

// Always the same number.
class FixedRandom final : public print::RandomSource {
public:
    explicit FixedRandom(int value) : _value(value) {}
    int uniformInt(int low, int high) override { return _value < low ? low : _value > high ? high : _value; }

private:
    int _value;
};

// The record the dialog returns for its defaults.
inline print::PrintParams defaultParams()
{
    print::PrintParamForm form;
    form.jobName = "Sign07";
    return *print::toPrintParams(form, "LUMARIX1", print::MaterialChoice({"PLA", "RQF"}),
                                 print::kStartTemperaturePreset);
}

// A letter whose body spans the box from (0, 0, bottom) to (size, size, top); no outline records.
inline LetterModel boxLetter(const std::string& name, float size, float top, float bottom = 0.0f)
{
    LetterModel letter;
    letter.name = name;
    letter.body.vertices.resize(2);
    letter.body.vertices[0].position = engine::Vec3(0.0f, 0.0f, bottom);
    letter.body.vertices[1].position = engine::Vec3(size, size, top);
    return letter;
}

// A task named Task01 with suffix 37 over the first `count` plate letters, `height` mm high.
inline print::PrintTask task(unsigned count, float height)
{
    print::PrintTask task;
    task.name = "Task01";
    task.suffix = "37";
    task.jobFileName = "Sign07.g";
    task.hasModels = true;
    for (unsigned i = 0; i < count; ++i)
        task.modelIndices.push_back(i);
    task.bandHeights.fill(height);
    return task;
}

inline std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeFile(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

} // namespace printtest
