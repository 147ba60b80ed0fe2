/*
 * Opens files by UTF-8 path with the standard streams, and computes a file's CRC-32 with zlib in
 * fixed-size blocks.
 */
#include "FileFunctions.h"

#include <zlib.h>

#include <cstdio>

bool openFileWide(std::ifstream& stream, const std::string& utf8Path)
{
    if (stream.is_open())
        stream.close();
    // Clearing the state bits lets a stream that failed or reached end of file before be used
    // again.
    stream.clear();
    stream.open(utf8Path, std::ios::in | std::ios::binary);
    return stream.is_open();
}

int getFileCrc(const std::string& path, void* buffer, unsigned long* crc)
{
    unsigned long result = 0;
    int status = -1;
    if (FILE* file = std::fopen(path.c_str(), "rb")) {
        uLong value = crc32(0L, Z_NULL, 0);
        status = 0;
        for (;;) {
            const size_t read = std::fread(buffer, 1, kFileCrcBufferSize, file);
            // A short block is the normal last one only when end of file was reached; otherwise it
            // is a read error.
            if (read < kFileCrcBufferSize && !std::feof(file)) {
                std::printf("error in reading %s\n", path.c_str());
                status = -1;
                break;
            }
            if (read == 0)
                break;
            value = crc32(value, static_cast<const Bytef*>(buffer), static_cast<uInt>(read));
        }
        std::fclose(file);
        result = value;
    }
    *crc = result;
    std::printf("file %s crc %lx\n", path.c_str(), result);
    return status;
}
