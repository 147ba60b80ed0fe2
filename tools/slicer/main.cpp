#include "Slicer.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <exception>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Writes one whole line to standard output in a single write, so the reader never sees half of it.
void writeLine(const std::string& line)
{
    const std::string text = line + "\n";
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(STDOUT_FILENO, text.data() + done, text.size() - done);
        if (n <= 0)
            return;
        done += static_cast<size_t>(n);
    }
}

// Reports progress in steps of at least one hundredth.
class ProgressPrinter {
public:
    void operator()(float fraction)
    {
        if (fraction < _last + 0.01f || fraction >= 1.0f)
            return;
        _last = fraction;
        char buffer[32];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, fraction, std::chars_format::fixed, 3);
        writeLine("progress:" + std::string(buffer, result.ptr));
    }

private:
    float _last = -1.0f;
};

// A diagnostic as one line: its marker ("error: ", "warning: ") and its text, line breaks turned into blanks.
std::string diagnosticLine(const char* marker, const std::string& text)
{
    std::string line = marker;
    line += text;
    std::replace_if(line.begin(), line.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    return line + "\n";
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    ProgressPrinter printer;
    try {
        rarorara::runSlicer(
            arguments, [&printer](float fraction) { printer(fraction); },
            [](const std::string& warning) { std::fputs(diagnosticLine("warning: ", warning).c_str(), stderr); });
    } catch (const std::exception& error) {
        std::fputs(diagnosticLine("error: ", error.what()).c_str(), stderr);
        return 1;
    }
    writeLine("export finished");
    return 0;
}
