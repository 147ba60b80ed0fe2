#pragma once

#include <array>
#include <atomic>
#include <streambuf>
#include <string>

namespace base {

// A file read a block at a time by a reading that may be called off: once the flag is set, the next read
// finds the end of the file. A file that is not a regular one (a pipe, a device) is waited on a moment at a
// time, so a writer that sends nothing keeps no reading past the flag, and opening it never waits for one.
class CancellableFile : public std::streambuf {
public:
    // Opens the file at the UTF-8 path; `cancelled` may be null (then nothing calls the reading off).
    CancellableFile(const std::string& path, const std::atomic<bool>* cancelled);
    ~CancellableFile() override;
    CancellableFile(const CancellableFile&) = delete;
    CancellableFile& operator=(const CancellableFile&) = delete;

    bool isOpen() const { return _descriptor >= 0; }
    // Whether the reading ended because the flag was set.
    bool calledOff() const { return _calledOff; }
    // Whether a read failed.
    bool failed() const { return _failed; }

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
    std::array<char, 1 << 16> _buffer{};
};

// Whether the path names something that is there but is no regular file (a pipe, a device, a socket, a
// folder); looked up without opening it.
bool isSpecialFile(const std::string& path);

} // namespace base
