#include "ZipWriter.h"

#include "FileFunctions.h"

#include <minizip/zip.h>
#include <zlib.h>

#include <array>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Traditional PKWARE encryption. The zip library's own cipher is not used: in the packaged build its
// CRC table pointer has the wrong element width on 64-bit systems, which garbles encrypted entries.
class ZipCipher {
public:
    explicit ZipCipher(const char* password)
    {
        for (const char* p = password; *p; ++p)
            updateKeys(static_cast<unsigned char>(*p));
    }

    unsigned char encrypt(unsigned char plain)
    {
        const unsigned temp = (_keys[2] & 0xFFFF) | 2;
        const auto cipher = static_cast<unsigned char>(plain ^ (((temp * (temp ^ 1)) >> 8) & 0xFF));
        updateKeys(plain);
        return cipher;
    }

    // The 12-byte header: ten random bytes and the two high bytes of the entry's CRC, for the password check.
    std::array<unsigned char, 12> header(unsigned long crc)
    {
        std::array<unsigned char, 12> bytes{};
        std::random_device random;
        for (size_t i = 0; i < 10; ++i)
            bytes[i] = encrypt(static_cast<unsigned char>(random()));
        bytes[10] = encrypt(static_cast<unsigned char>((crc >> 16) & 0xFF));
        bytes[11] = encrypt(static_cast<unsigned char>((crc >> 24) & 0xFF));
        return bytes;
    }

private:
    static uint32_t crcStep(uint32_t crc, unsigned char byte)
    {
        static const z_crc_t* table = get_crc_table();
        return table[(crc ^ byte) & 0xFF] ^ (crc >> 8);
    }

    void updateKeys(unsigned char c)
    {
        _keys[0] = crcStep(_keys[0], c);
        _keys[1] = (_keys[1] + (_keys[0] & 0xFF)) * 134775813u + 1;
        _keys[2] = crcStep(_keys[2], static_cast<unsigned char>(_keys[1] >> 24));
    }

    uint32_t _keys[3] = {305419896u, 591751049u, 878082192u};
};

// Deflates the source into the open raw entry (encrypting when a cipher is given), counting size and CRC.
class EntryWriter {
public:
    EntryWriter(zipFile archive, ZipCipher* cipher) : _archive(archive), _cipher(cipher), _output(kFileCrcBufferSize)
    {
        _ready = deflateInit2(&_stream, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) == Z_OK;
    }
    ~EntryWriter() { deflateEnd(&_stream); }

    bool copyFrom(FILE* source)
    {
        std::vector<unsigned char> input(kFileCrcBufferSize);
        for (;;) {
            const size_t read = std::fread(input.data(), 1, input.size(), source);
            if (read < input.size() && !std::feof(source))
                return false;
            _crc = crc32(_crc, input.data(), static_cast<uInt>(read));
            _size += read;
            const bool last = read == 0;
            if (!deflateChunk(input.data(), read, last ? Z_FINISH : Z_NO_FLUSH))
                return false;
            if (last)
                return true;
        }
    }

    bool writeRaw(const unsigned char* data, size_t length)
    {
        return zipWriteInFileInZip(_archive, data, static_cast<unsigned>(length)) == ZIP_OK;
    }

    bool ready() const { return _ready; }
    unsigned long crc() const { return _crc; }
    ZPOS64_T size() const { return _size; }

private:
    bool deflateChunk(unsigned char* data, size_t length, int flush)
    {
        _stream.next_in = data;
        _stream.avail_in = static_cast<uInt>(length);
        int status = Z_OK;
        do {
            _stream.next_out = _output.data();
            _stream.avail_out = static_cast<uInt>(_output.size());
            status = deflate(&_stream, flush);
            if (status == Z_STREAM_ERROR)
                return false;
            const size_t produced = _output.size() - _stream.avail_out;
            if (_cipher)
                for (size_t i = 0; i < produced; ++i)
                    _output[i] = _cipher->encrypt(_output[i]);
            if (produced > 0 && !writeRaw(_output.data(), produced))
                return false;
        } while (_stream.avail_out == 0 || (flush == Z_FINISH && status != Z_STREAM_END));
        return true;
    }

    zipFile _archive;
    ZipCipher* _cipher;
    std::vector<unsigned char> _output;
    z_stream _stream{};
    bool _ready = false;
    unsigned long _crc = crc32(0L, Z_NULL, 0);
    ZPOS64_T _size = 0;
};

std::string entryNameOf(const std::string& filePath)
{
    const size_t separator = filePath.find_last_of("/\\");
    return separator == std::string::npos ? filePath : filePath.substr(separator + 1);
}

// A unique empty file beside the archive; "" when none can be made.
std::string makeTemporaryPath(const std::string& zipPath)
{
    std::string pattern = zipPath + ".XXXXXX";
    const int fd = mkstemp(pattern.data());
    if (fd < 0)
        return {};
    fchmod(fd, 0644); // mkstemp makes the file private; an archive is an ordinary document
    close(fd);
    return pattern;
}

// The range of a zip entry's date (local time, two-second steps).
constexpr int kFirstZipYear = 1980;
constexpr int kLastZipYear = 2107;

// The file's modification time in local time as the entry's date; a time before the first zip year (or
// none) is stored as its first day, one after the last year as its last second.
tm_zip entryDate(FILE* source)
{
    struct stat status {};
    struct tm local {};
    if (fstat(fileno(source), &status) != 0 || !localtime_r(&status.st_mtime, &local) ||
        local.tm_year + 1900 < kFirstZipYear)
        return {0, 0, 0, 1, 0, kFirstZipYear};
    if (local.tm_year + 1900 > kLastZipYear)
        return {58, 59, 23, 31, 11, kLastZipYear};
    return {uInt(local.tm_sec > 59 ? 59 : local.tm_sec), uInt(local.tm_min), uInt(local.tm_hour), uInt(local.tm_mday),
            uInt(local.tm_mon), uInt(local.tm_year + 1900)};
}

// One deflated entry written raw, dated by the source's modification time, the encrypted flag set with a
// password.
bool writeEntry(zipFile archive, const std::string& entryName, FILE* source, const char* password, unsigned long crc,
                bool needsZip64)
{
    zip_fileinfo info{};
    info.tmz_date = entryDate(source);
    const uLong encryptedFlag = password ? 1 : 0;
    if (zipOpenNewFileInZip4_64(archive, entryName.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 9, 1,
                                -MAX_WBITS, 8, Z_DEFAULT_STRATEGY, nullptr, 0, 0, encryptedFlag,
                                needsZip64 ? 1 : 0) != ZIP_OK)
        return false;
    std::unique_ptr<ZipCipher> cipher = password ? std::make_unique<ZipCipher>(password) : nullptr;
    EntryWriter writer(archive, cipher.get());
    bool ok = writer.ready();
    if (ok && cipher) {
        const auto header = cipher->header(crc);
        ok = writer.writeRaw(header.data(), header.size());
    }
    ok = ok && writer.copyFrom(source) && (!password || writer.crc() == crc);
    ok = zipCloseFileInZipRaw64(archive, writer.size(), writer.crc()) == ZIP_OK && ok;
    return ok;
}

bool writeArchive(const std::string& tempPath, const std::string& entryName, FILE* source, const char* password,
                  unsigned long crc, bool needsZip64)
{
    zipFile archive = zipOpen64(tempPath.c_str(), APPEND_STATUS_CREATE);
    if (!archive)
        return false;
    const bool ok = writeEntry(archive, entryName, source, password, crc, needsZip64);
    return zipClose(archive, nullptr) == ZIP_OK && ok;
}

} // namespace

bool zipSingleFile(const std::string& filePath, const std::string& zipPath, const char* password)
{
    FilePtr source(std::fopen(filePath.c_str(), "rb"));
    if (!source)
        return false;

    unsigned long crc = 0;
    if (password) {
        std::vector<char> buffer(kFileCrcBufferSize);
        if (getFileCrc(filePath, buffer.data(), &crc) != 0)
            return false;
    }

    std::error_code error;
    const auto size = std::filesystem::file_size(filePath, error);
    const bool needsZip64 = !error && size >= 0xFFFFFFFFull;

    const std::string tempPath = makeTemporaryPath(zipPath);
    if (tempPath.empty())
        return false;
    if (!writeArchive(tempPath, entryNameOf(filePath), source.get(), password, crc, needsZip64)) {
        std::filesystem::remove(tempPath, error);
        return false;
    }
    std::filesystem::rename(tempPath, zipPath, error);
    if (error) {
        std::filesystem::remove(tempPath, error);
        return false;
    }
    return true;
}
