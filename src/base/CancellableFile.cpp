/*
 * Reads a file into a streambuf in 64 KiB blocks, stopping at a cancel flag, a read error or a
 * byte limit. The constructor opens without blocking, and fstat decides whether the file is
 * regular. Before each read, underflow calls waitForData. For files that are not regular, it polls
 * in short slices so the flag is looked at every few milliseconds. Each cause of stopping sets its
 * own flag, and after that underflow keeps returning end of file.
 */
#include "base/CancellableFile.h"

#include <cerrno>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace base {
namespace {

// How long one wait on a file that is not a regular one lasts before the flag is looked at again.
constexpr int kWaitMilliseconds = 20;

} // namespace

CancellableFile::CancellableFile(const std::string& path, const std::atomic<bool>* cancelled, std::uint64_t byteLimit)
    : _cancelled(cancelled), _bytesLeft(byteLimit)
{
    // Without O_NONBLOCK, opening a pipe waits until a writer opens it.
    _descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (_descriptor < 0)
        return;
    struct stat status {};
    // A folder can open read-only but gives no data, so it is refused like a failed open and
    // isOpen reports false.
    if (::fstat(_descriptor, &status) != 0 || S_ISDIR(status.st_mode)) {
        ::close(_descriptor);
        _descriptor = -1;
        return;
    }
    _regular = S_ISREG(status.st_mode);
    // Regular files skip the poll in waitForData, so their reads go back to blocking.
    if (_regular)
        ::fcntl(_descriptor, F_SETFL, ::fcntl(_descriptor, F_GETFL) & ~O_NONBLOCK);
}

CancellableFile::~CancellableFile()
{
    if (_descriptor >= 0)
        ::close(_descriptor);
}

bool CancellableFile::waitForData()
{
    for (;;) {
        if (_cancelled && _cancelled->load(std::memory_order_relaxed)) {
            _calledOff = true;
            return false;
        }
        if (_regular)
            return true;
        pollfd wanted{_descriptor, POLLIN, 0};
        const int ready = ::poll(&wanted, 1, kWaitMilliseconds);
        if (ready > 0)
            return true;
        // A timeout (0) or an interrupted poll loops back to look at the flag again.
        if (ready < 0 && errno != EINTR) {
            _failed = true;
            return false;
        }
    }
}

CancellableFile::int_type CancellableFile::underflow()
{
    while (_descriptor >= 0 && !_calledOff && !_failed && !_overLimit && waitForData()) {
        const ssize_t got = ::read(_descriptor, _buffer.data(), _buffer.size());
        // A block that goes past the remaining limit is not handed out: with 60 bytes left, a read
        // of 80 sets the over-limit flag and the reading ends without those 80 bytes.
        if (got > 0 && static_cast<std::uint64_t>(got) > _bytesLeft) {
            _overLimit = true;
            break;
        }
        if (got > 0) {
            _bytesLeft -= static_cast<std::uint64_t>(got);
            setg(_buffer.data(), _buffer.data(), _buffer.data() + got);
            return traits_type::to_int_type(_buffer.front());
        }
        if (got == 0)
            break; // the end of the file, or the writer has gone
        // EAGAIN means a non-regular file had nothing to read yet, so the loop waits again.
        if (errno != EINTR && errno != EAGAIN)
            _failed = true;
    }
    return traits_type::eof();
}

bool isSpecialFile(const std::string& path)
{
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode);
}

} // namespace base
