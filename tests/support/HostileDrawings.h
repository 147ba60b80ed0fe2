#pragma once

// Drawings that are short to describe and large or costly to read, made for the hostile-file tests and the
// import benchmark (never stored: some are tens of megabytes, and one inflates to a gigabyte).

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace hostile {

// A DXF drawing of one 10 mm line whose "0 EOF" is followed by a line of `length` characters.
inline std::string lineAfterEndOfFile(std::size_t length)
{
    return "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n0\n20\n0\n11\n10\n21\n0\n0\nENDSEC\n0\nEOF\n" +
           std::string(length, 'x') + "\n";
}

// A DXF drawing whose block holds `inserts` INSERTs of a block that is never defined, inserted as an array of
// `side` x `side` copies.
inline std::string undefinedBlockInserts(int inserts, int side)
{
    std::string text = "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n8\n0\n2\nB\n70\n0\n10\n0\n20\n0\n";
    for (int i = 0; i < inserts; ++i)
        text += "0\nINSERT\n8\n0\n2\nMISSING\n10\n" + std::to_string(i) + "\n20\n0\n";
    const std::string count = std::to_string(side);
    return text + "0\nENDBLK\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nINSERT\n8\n0\n2\nB\n10\n0\n20\n0\n70\n" + count +
           "\n71\n" + count + "\n44\n1\n45\n1\n0\nENDSEC\n0\nEOF\n";
}

// A DXF drawing of `circles` circles of radius 10 m (100,000 points each, the most a curve gets), then `lines`
// LINE entities: the circles spend the drawing's points, and the lines are never read.
inline std::string denseCirclesThenLines(int circles, int lines)
{
    std::string text = "0\nSECTION\n2\nENTITIES\n";
    for (int i = 0; i < circles; ++i)
        text += "0\nCIRCLE\n8\n0\n10\n" + std::to_string(i) + "\n20\n0\n40\n10000\n";
    text.reserve(text.size() + static_cast<std::size_t>(lines) * 56);
    for (int i = 0; i < lines; ++i) {
        const std::string x = std::to_string(i % 1000);
        text += "0\nLINE\n8\n0\n10\n" + x + "\n20\n0\n30\n0\n11\n" + x + "\n21\n10\n31\n0\n";
    }
    return text + "0\nENDSEC\n0\nEOF\n";
}

// Page content: `count` empty group elements, then a triangle.
inline std::string emptyGroupsAndATriangle(int count)
{
    std::string content;
    content.reserve(static_cast<std::size_t>(count) * 9 + 64);
    for (int i = 0; i < count; ++i)
        content += "<svg:g/>\n";
    return content + "<svg:path d=\"M0 0 L10 0 L5 8 Z\"/>\n";
}

// Path data of one subpath of `segments` straight segments, four characters each (pairs after the move are
// lines).
inline std::string pathOfSegments(int segments)
{
    std::string data = "M0 0";
    data.reserve(static_cast<std::size_t>(segments) * 4 + 8);
    for (int i = 0; i < segments; ++i)
        data += i % 2 ? " 0 0" : " 1 1";
    return data + " Z";
}

// An NC program of one line of `bytes` bytes: a cut move followed by X words, with blanks or without.
inline std::string ncProgramOfOneLine(std::size_t bytes, bool blanks)
{
    const std::string word = blanks ? " X1" : "X1";
    std::string text = "T2\nG1";
    text.reserve(bytes + word.size() + 8);
    while (text.size() < bytes)
        text += word;
    return text + "\n";
}

namespace detail {

inline void putLittleEndian(std::string& out, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Raw deflate data of `mebibytes` MiB of zeros: one MiB compressed once and flushed so that it stands alone,
// repeated, then an empty final block.
inline std::string deflatedZeros(int mebibytes, std::uint32_t& crc)
{
    const std::vector<unsigned char> zeros(1 << 20, 0);
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
    std::vector<unsigned char> buffer(1 << 16);
    const auto run = [&](int flush, const unsigned char* in, std::size_t size) {
        std::string out;
        stream.next_in = const_cast<unsigned char*>(in);
        stream.avail_in = static_cast<uInt>(size);
        do {
            stream.next_out = buffer.data();
            stream.avail_out = static_cast<uInt>(buffer.size());
            deflate(&stream, flush);
            out.append(reinterpret_cast<const char*>(buffer.data()), buffer.size() - stream.avail_out);
        } while (stream.avail_out == 0);
        return out;
    };
    const std::string chunk = run(Z_FULL_FLUSH, zeros.data(), zeros.size());
    const std::string finish = run(Z_FINISH, nullptr, 0);
    deflateEnd(&stream);
    const uLong chunkCrc = crc32(0, zeros.data(), static_cast<uInt>(zeros.size()));
    crc = static_cast<std::uint32_t>(chunkCrc);
    std::string data;
    data.reserve(chunk.size() * static_cast<std::size_t>(mebibytes) + finish.size());
    for (int i = 0; i < mebibytes; ++i) {
        data += chunk;
        if (i > 0)
            crc = static_cast<std::uint32_t>(crc32_combine(crc, chunkCrc, 1 << 20));
    }
    return data + finish;
}

} // namespace detail

// A zip archive, as CorelDRAW documents since version X4 are, of one deflated member `name` holding `mebibytes`
// MiB of zeros; the member declares `declaredSize` bytes (its true size when 0).
inline std::string zipOfZeros(const std::string& name, int mebibytes, std::uint32_t declaredSize = 0)
{
    std::uint32_t crc = 0;
    const std::string data = detail::deflatedZeros(mebibytes, crc);
    const std::uint64_t size = declaredSize ? declaredSize : static_cast<std::uint64_t>(mebibytes) << 20;
    using detail::putLittleEndian;
    const auto common = [&](std::string& out) {
        putLittleEndian(out, 20, 2);          // version needed
        putLittleEndian(out, 0, 2);           // flags
        putLittleEndian(out, Z_DEFLATED, 2);  // method
        putLittleEndian(out, 0, 4);           // time and date
        putLittleEndian(out, crc, 4);
        putLittleEndian(out, data.size(), 4); // compressed size
        putLittleEndian(out, size, 4);        // uncompressed size
        putLittleEndian(out, name.size(), 2);
        putLittleEndian(out, 0, 2);           // extra field
    };
    std::string zip = "PK\x03\x04";
    common(zip);
    zip += name + data;
    const std::size_t directory = zip.size();
    zip += "PK\x01\x02";
    putLittleEndian(zip, 20, 2); // made by
    common(zip);
    for (int bytes : {2, 2, 2, 4, 4}) // comment, disk, attributes, local header at 0
        putLittleEndian(zip, 0, bytes);
    zip += name;
    const std::size_t directorySize = zip.size() - directory;
    zip += "PK\x05\x06";
    putLittleEndian(zip, 0, 4); // disks
    putLittleEndian(zip, 1, 2);
    putLittleEndian(zip, 1, 2);
    putLittleEndian(zip, directorySize, 4);
    putLittleEndian(zip, directory, 4);
    putLittleEndian(zip, 0, 2);
    return zip;
}

} // namespace hostile
