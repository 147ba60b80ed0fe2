#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <limits>
#include <streambuf>
#include <string>

namespace base {

// A file read a block at a time by a reading that may be called off: once the flag is set, the next read
// finds the end of the file. A file that is not a regular one (a pipe, a device) is waited on a moment at a
// time, so a writer that sends nothing keeps no reading past the flag, and opening it never waits for one.
// The reading also finds the end once more than a given number of bytes were read, so that a device that
// never ends (/dev/zero) ends the reading too.
class CancellableFile : public std::streambuf {
public:
    // Opens the file at the UTF-8 path; `cancelled` may be null (then nothing calls the reading off). At most
    // `byteLimit` bytes are read.
    CancellableFile(const std::string& path, const std::atomic<bool>* cancelled,
                    std::uint64_t byteLimit = std::numeric_limits<std::uint64_t>::max());
    ~CancellableFile() override;
    CancellableFile(const CancellableFile&) = delete;
    CancellableFile& operator=(const CancellableFile&) = delete;

    bool isOpen() const { return _descriptor >= 0; }
    // Whether the reading ended because the flag was set.
    bool calledOff() const { return _calledOff; }
    // Whether a read failed.
    bool failed() const { return _failed; }
    // Whether the file holds more than the byte limit; the reading ended there.
    bool overLimit() const { return _overLimit; }

protected:
    int_type underflow() override;

private:
    // Waits until the file has data or has ended; false when the flag was set first.
    bool waitForData();

    int _descriptor = -1;
    bool _regular = false;
    const std::atomic<bool>* _cancelled;
    bool _calledOff = false;
    bool _failed = false;
    std::uint64_t _bytesLeft;
    bool _overLimit = false;
    std::array<char, 1 << 16> _buffer{};
};

// Whether the path names something that is there but is no regular file (a pipe, a device, a socket, a
// folder); looked up without opening it.
bool isSpecialFile(const std::string& path);

} // namespace base
