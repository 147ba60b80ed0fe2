#pragma once

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

// A C file closed when its owner goes (for reading: a failed close loses nothing).
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// (Re)opens `stream` on a UTF-8 path for binary reading; true when the file opened.
bool openFileWide(std::ifstream& stream, const std::string& utf8Path);

inline constexpr unsigned long kFileCrcBufferSize = 16384;

// CRC-32 of a file read in blocks through `buffer` (kFileCrcBufferSize bytes). 0 on success, -1 on failure
// (then `crc` is 0 for a file that cannot be opened). Prints "file <path> crc <hex>" in every case.
int getFileCrc(const std::string& path, void* buffer, unsigned long* crc);
