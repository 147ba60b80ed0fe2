#pragma once

#include <istream>
#include <streambuf>
#include <string>

// A first pass over the group code / value pairs of an ASCII DXF file, before the DXF reader sees it:
// the reader sizes its arrays from counts in entity headers, does not notice a cut-off file and never
// returns from a line longer than its buffer, so the reader is only ever given pairs it can hold.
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
    std::string _codeLine;
    std::string _value;
    std::string _problem;
    long long _code = 0;
    int _line = 0;
    bool _ended = false;
};

// The stream is read up to its EOF record. Entities whose declared item counts (control points, knots, fit
// points, vertices) differ from the items they hold are rejected: the reader would fill or drop items silently.
// So are group code lines that are too long or no code, and splines of a degree above what is read, naming the
// line.
DxfPrecheckResult precheckDxf(std::istream& in);

// What the DXF reader reads: the pairs of DxfPairReader, written out again, until stop() is called.
class DxfReaderInput : public std::streambuf {
public:
    explicit DxfReaderInput(std::istream& in) : _pairs(in) {}
    // The reader sees the end of the file at its next read.
    void stop() { _stopped = true; }

protected:
    int_type underflow() override;

private:
    DxfPairReader _pairs;
    std::string _buffer;
    bool _stopped = false;
};
