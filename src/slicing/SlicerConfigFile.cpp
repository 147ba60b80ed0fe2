/*
 * Lets the slicer configuration be written and read through standard C++ streams while the bytes
 * themselves go through a small virtual file interface. Each VirtualFile owns a QSStreamBuf that
 * refers back to it, so a stream built on streambuf() ends up in the subclass's read, write, seek
 * and tell. DiskFile supplies those over a C FILE handle, which open() must create first; until
 * then its I/O calls return -1. Writes are unbuffered, and reads go through a 4096-byte get area.
 */
#include "slicing/SlicerConfigFile.h"

#include <stdexcept>
#include <sys/types.h>

namespace slicerConfig {

// The buffer keeps a reference to this object, but its constructor only sets the get area; the
// virtual methods are reached later, during stream I/O.
VirtualFile::VirtualFile() : _buffer(std::make_unique<QSStreamBuf>(*this)) {}

VirtualFile::~VirtualFile() = default;

std::streambuf* VirtualFile::streambuf()
{
    return _buffer.get();
}

DiskFile::DiskFile(std::string path) : _path(std::move(path)) {}

DiskFile::~DiskFile()
{
    close();
}

void DiskFile::open(bool write)
{
    // Any earlier handle is closed first, so open() can be called again to switch between reading
    // and writing.
    close();
    _file = std::fopen(_path.c_str(), write ? "wb" : "rb");
    if (!_file)
        throw std::runtime_error("fail to open file " + _path);
}

bool DiskFile::close()
{
    if (!_file)
        return true;
    // Both steps always run and the handle is cleared either way; the result is false if either
    // step failed.
    const bool flushed = std::fflush(_file) == 0;
    const bool closed = std::fclose(_file) == 0;
    _file = nullptr;
    return flushed && closed;
}

bool DiskFile::flush()
{
    return !_file || std::fflush(_file) == 0;
}

int64_t DiskFile::read(void* buffer, int64_t length)
{
    // A negative length is refused here rather than being cast to a huge size_t.
    if (!_file || length < 0)
        return -1;
    return static_cast<int64_t>(std::fread(buffer, 1, static_cast<size_t>(length), _file));
}

int64_t DiskFile::write(const void* buffer, int64_t length)
{
    if (!_file || length < 0)
        return -1;
    return static_cast<int64_t>(std::fwrite(buffer, 1, static_cast<size_t>(length), _file));
}

int DiskFile::seek(int64_t offset, int whence)
{
    if (!_file)
        return -1;
    off_t target = offset;
    // Relative and end seeks become an absolute offset; for example, offset -10 with whence 2 on a
    // 100-byte file gives a target of 90.
    if (whence == 1 || whence == 2) {
        if (whence == 2 && fseeko(_file, 0, SEEK_END) != 0)
            return -1;
        const off_t current = ftello(_file);
        if (current < 0)
            return -1;
        target += current;
    } else if (whence != 0) {
        return -1;
    }
    return fseeko(_file, target, SEEK_SET);
}

int64_t DiskFile::tell()
{
    return _file ? static_cast<int64_t>(ftello(_file)) : -1;
}

QSStreamBuf::QSStreamBuf(VirtualFile& owner) : _owner(owner)
{
    // An empty get area makes the first read call underflow.
    setg(_getArea, _getArea, _getArea);
}

QSStreamBuf::int_type QSStreamBuf::overflow(int_type ch)
{
    if (traits_type::eq_int_type(ch, traits_type::eof()))
        return traits_type::not_eof(ch);
    const char byte = traits_type::to_char_type(ch);
    return _owner.write(&byte, 1) == 1 ? ch : traits_type::eof();
}

QSStreamBuf::int_type QSStreamBuf::underflow()
{
    const int64_t count = _owner.read(_getArea, kGetAreaSize);
    if (count <= 0)
        return traits_type::eof();
    setg(_getArea, _getArea, _getArea + count);
    return traits_type::to_int_type(_getArea[0]);
}

std::streamsize QSStreamBuf::xsputn(const char* data, std::streamsize count)
{
    const int64_t written = _owner.write(data, count);
    return written < 0 ? 0 : static_cast<std::streamsize>(written);
}

QSStreamBuf::pos_type QSStreamBuf::seekoff(off_type offset, std::ios_base::seekdir dir, std::ios_base::openmode)
{
    // The file stands ahead of the reader by the unread part of the get area.
    if (dir == std::ios_base::cur)
        offset -= egptr() - gptr();
    // Dropping the get area makes the next read refill from the new position; for example, after
    // 4096 bytes are read and 100 consumed, a cur seek of 0 becomes -3996, which gives position
    // 100.
    setg(_getArea, _getArea, _getArea);
    const int whence = dir == std::ios_base::beg ? 0 : dir == std::ios_base::cur ? 1 : 2;
    if (_owner.seek(offset, whence) != 0)
        return pos_type(off_type(-1));
    if (dir == std::ios_base::beg)
        return pos_type(offset);
    return pos_type(off_type(_owner.tell()));
}

QSStreamBuf::pos_type QSStreamBuf::seekpos(pos_type position, std::ios_base::openmode mode)
{
    return seekoff(off_type(position), std::ios_base::beg, mode);
}

} // namespace slicerConfig
