#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <streambuf>
#include <string>

// The small file abstraction through which the slicer configuration is written.
namespace slicerConfig {

class IVirtualFile {
public:
    virtual ~IVirtualFile() = default;
    // Opens for writing (truncating) or reading; throws std::runtime_error "fail to open file <path>".
    virtual void open(bool write) = 0;
    // False when pending data could not be written or the file could not be closed.
    virtual bool close() = 0;
    // False when pending data could not be written.
    virtual bool flush() = 0;
    virtual std::streambuf* streambuf() = 0;
    // Names the file in error messages.
    virtual std::string path() const = 0;
};

class QSStreamBuf;

// A file with its own stream buffer; subclasses move the bytes.
class VirtualFile : public IVirtualFile {
public:
    VirtualFile();
    ~VirtualFile() override;
    VirtualFile(const VirtualFile&) = delete;
    VirtualFile& operator=(const VirtualFile&) = delete;

    std::streambuf* streambuf() override;

    // Bytes read or written, or -1.
    virtual int64_t read(void* buffer, int64_t length) = 0;
    virtual int64_t write(const void* buffer, int64_t length) = 0;
    // whence 0 from the start, 1 from the current position, 2 from the end; 0 on success.
    virtual int seek(int64_t offset, int whence) = 0;
    // The current position, or -1.
    virtual int64_t tell() = 0;

private:
    std::unique_ptr<QSStreamBuf> _buffer;
};

// A file on disk, on a C runtime handle.
class DiskFile : public VirtualFile {
public:
    explicit DiskFile(std::string path);
    ~DiskFile() override;

    void open(bool write) override;
    bool close() override;
    bool flush() override;
    std::string path() const override { return _path; }

    int64_t read(void* buffer, int64_t length) override;
    int64_t write(const void* buffer, int64_t length) override;
    int seek(int64_t offset, int whence) override;
    int64_t tell() override;

private:
    std::string _path;
    std::FILE* _file = nullptr;
};

// Stream buffer over a VirtualFile: no put area (every write goes straight to the file), a 4096-byte get area.
class QSStreamBuf : public std::streambuf {
public:
    explicit QSStreamBuf(VirtualFile& owner);

protected:
    int_type overflow(int_type ch) override;
    int_type underflow() override;
    std::streamsize xsputn(const char* data, std::streamsize count) override;
    pos_type seekoff(off_type offset, std::ios_base::seekdir dir, std::ios_base::openmode mode) override;
    pos_type seekpos(pos_type position, std::ios_base::openmode mode) override;

private:
    static constexpr int kGetAreaSize = 4096;
    VirtualFile& _owner;
    char _getArea[kGetAreaSize];
};

} // namespace slicerConfig
