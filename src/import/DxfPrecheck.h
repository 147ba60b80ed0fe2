#pragma once

#include <array>
#include <cstddef>
#include <istream>
#include <memory>
#include <streambuf>
#include <string>

#include <dl_codes.h>

// Longest line the DXF reader takes, a carriage return included: it keeps a line in a buffer of
// DL_DXF_MAXLINE characters with its terminator, and a longer line makes it read on forever.
inline constexpr std::size_t kDxfLongestLine = DL_DXF_MAXLINE - 1;

// Why a file was found unfit for the DXF reader.
struct DxfPrecheckResult {
    bool ok = true;
    int line = 0;        // 1-based line of the fault, 0 when it concerns the whole file
    std::string problem; // short description for the log
};

// The group code / value pairs of a file up to its "0 EOF" record. A pair whose value is longer than the DXF
// reader holds (DXF allows strings of 2,049 characters, the reader 1,023) is skipped whole, so a long text
// or comment leaves the geometry readable; nothing after the EOF record is read.
class DxfPairReader {
public:
    enum class Next { Pair, End, Fault };

    explicit DxfPairReader(std::istream& in) : _in(in) {}

    // Reads the next pair the reader can hold. Fault: a group code line that is no code or too long, or a code
    // without a value (line() and problem() say which).
    Next next();

    long long code() const { return _code; }
    const std::string& codeLine() const { return _codeLine; }
    const std::string& value() const { return _value; }
    // 1-based line of the value just read, or of the fault.
    int line() const { return _line; }
    const std::string& problem() const { return _problem; }
    bool endOfFileRecord() const { return _ended; }

private:
    Next fault(std::string problem);

    std::istream& _in;
    std::array<char, kDxfLongestLine + 1> _lineBuffer{};
    std::string _codeLine;
    std::string _value;
    std::string _problem;
    long long _code = 0;
    int _line = 0;
    bool _ended = false;
};

class DxfEntityCounts;

// What the DXF reader reads: the pairs of DxfPairReader, written out again and checked as they pass, since the
// reader sizes its arrays from counts in entity headers and does not notice a cut-off file. An entity whose
// items (control points, knots, fit points, vertices) outnumber or fall short of the counts it declares, a
// count above the points a drawing may have (the reader makes room for the items as it reads the count), a
// spline of a degree above what is read, a line that is no group code and a file without an EOF record end
// the reading before the reader sees the offending pair; check() then names the fault. Reading also ends when
// stop() is called.
class DxfReaderInput : public std::streambuf {
public:
    explicit DxfReaderInput(std::istream& in);
    ~DxfReaderInput() override;

    // The reader sees the end of the file at its next read.
    void stop() { _stopped = true; }
    const DxfPrecheckResult& check() const { return _check; }

protected:
    int_type underflow() override;

private:
    bool checkPair();
    bool fault(int line, std::string problem);

    DxfPairReader _pairs;
    std::unique_ptr<DxfEntityCounts> _counts;
    DxfPrecheckResult _check;
    std::string _buffer;
    bool _stopped = false;
};
