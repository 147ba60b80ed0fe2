#pragma once

// Drawings that are short to describe and large or costly to read, made for the hostile-file tests and the
// import benchmark (never stored: some are tens of megabytes, and one inflates to a gigabyte).

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <ostream>
#include <sstream>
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

// Writes `text` `count` times, a block of many at a time.
inline void writeRepeated(std::ostream& out, const std::string& text, std::size_t count)
{
    const std::size_t perBlock = std::max<std::size_t>(1, (1 << 16) / std::max<std::size_t>(1, text.size()));
    std::string block;
    for (std::size_t i = 0; i < perBlock; ++i)
        block += text;
    for (; count >= perBlock; count -= perBlock)
        out << block;
    for (; count > 0; --count)
        out << text;
}

// A DXF drawing of `circles` circles of radius 10 m (100,000 points each, the most a curve gets), then `lines`
// LINE entities (a multiple of 1,000): the circles spend the drawing's points, and the lines are never read.
inline void writeDenseCirclesThenLines(std::ostream& out, int circles, int lines)
{
    out << "0\nSECTION\n2\nENTITIES\n";
    for (int i = 0; i < circles; ++i)
        out << "0\nCIRCLE\n8\n0\n10\n" << i << "\n20\n0\n40\n10000\n";
    std::string thousand; // lines at x = 0 .. 999
    for (int x = 0; x < 1000; ++x)
        thousand += "0\nLINE\n8\n0\n10\n" + std::to_string(x) + "\n20\n0\n30\n0\n11\n" + std::to_string(x) +
                    "\n21\n10\n31\n0\n";
    writeRepeated(out, thousand, static_cast<std::size_t>(lines / 1000));
    out << "0\nENDSEC\n0\nEOF\n";
}

// The XHTML page around drawing elements, as the SVG reader takes it.
inline void writePage(std::ostream& out, const std::function<void(std::ostream&)>& content)
{
    out << "<?xml version=\"1.0\"?>\n<html xmlns:svg=\"http://www.w3.org/2000/svg\"><body>\n"
           "<svg:svg width=\"8in\" height=\"8in\">\n";
    content(out);
    out << "</svg:svg>\n</body></html>\n";
}

// A page of `count` empty group elements, then a triangle.
inline void writeEmptyGroupsAndATriangle(std::ostream& out, int count)
{
    writePage(out, [count](std::ostream& page) {
        writeRepeated(page, "<svg:g/>\n", static_cast<std::size_t>(count));
        page << "<svg:path d=\"M0 0 L10 0 L5 8 Z\"/>\n";
    });
}

// A page of one path of one subpath of `segments` (an even number) straight segments, four characters each
// (pairs after the move are lines).
inline void writePathOfSegments(std::ostream& out, int segments)
{
    writePage(out, [segments](std::ostream& page) {
        page << "<svg:path d=\"M0 0";
        writeRepeated(page, " 1 1 0 0", static_cast<std::size_t>(segments / 2));
        page << " Z\"/>\n";
    });
}

// An NC program of one line of about `bytes` bytes: a cut move followed by X words, with blanks or without.
inline void writeNcProgramOfOneLine(std::ostream& out, std::size_t bytes, bool blanks)
{
    const std::string word = blanks ? " X1" : "X1";
    out << "T2\nG1";
    writeRepeated(out, word, bytes / word.size());
    out << "\n";
}

namespace detail {

inline void putLittleEndian(std::string& out, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Raw deflate data of one MiB of zeros, compressed once and flushed so that it stands alone and may be repeated,
// and `finish`, the empty final block that ends the repeats; `crc` is that of `mebibytes` MiB of zeros.
inline std::string deflatedZeros(std::uint32_t& crc, std::string& finish, int mebibytes)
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
    finish = run(Z_FINISH, nullptr, 0);
    deflateEnd(&stream);
    const uLong chunkCrc = crc32(0, zeros.data(), static_cast<uInt>(zeros.size()));
    crc = static_cast<std::uint32_t>(chunkCrc);
    for (int i = 1; i < mebibytes; ++i)
        crc = static_cast<std::uint32_t>(crc32_combine(crc, chunkCrc, 1 << 20));
    return chunk;
}

} // namespace detail

// A zip archive, as CorelDRAW documents since version X4 are, of one deflated member `name` holding `mebibytes`
// MiB of zeros; the member declares `declaredSize` bytes (its true size when 0).
inline void writeZipOfZeros(std::ostream& out, const std::string& name, int mebibytes, std::uint32_t declaredSize = 0)
{
    std::uint32_t crc = 0;
    std::string finish;
    const std::string chunk = detail::deflatedZeros(crc, finish, mebibytes);
    const std::uint64_t compressed = chunk.size() * static_cast<std::uint64_t>(mebibytes) + finish.size();
    const std::uint64_t size = declaredSize ? declaredSize : static_cast<std::uint64_t>(mebibytes) << 20;
    using detail::putLittleEndian;
    const auto common = [&](std::string& header) {
        putLittleEndian(header, 20, 2);          // version needed
        putLittleEndian(header, 0, 2);           // flags
        putLittleEndian(header, Z_DEFLATED, 2);  // method
        putLittleEndian(header, 0, 4);           // time and date
        putLittleEndian(header, crc, 4);
        putLittleEndian(header, compressed, 4);
        putLittleEndian(header, size, 4);
        putLittleEndian(header, name.size(), 2);
        putLittleEndian(header, 0, 2);           // extra field
    };
    std::string local = "PK\x03\x04";
    common(local);
    out << local << name;
    for (int i = 0; i < mebibytes; ++i)
        out << chunk;
    out << finish;
    const std::uint64_t directory = local.size() + name.size() + compressed;
    std::string central = "PK\x01\x02";
    putLittleEndian(central, 20, 2); // made by
    common(central);
    for (int bytes : {2, 2, 2, 4, 4}) // comment, disk, attributes, local header at 0
        putLittleEndian(central, 0, bytes);
    central += name;
    std::string end = "PK\x05\x06";
    putLittleEndian(end, 0, 4); // disks
    putLittleEndian(end, 1, 2);
    putLittleEndian(end, 1, 2);
    putLittleEndian(end, central.size(), 4);
    putLittleEndian(end, directory, 4);
    putLittleEndian(end, 0, 2);
    out << central << end;
}

// The same archive as text, for tests that keep it.
inline std::string zipOfZeros(const std::string& name, int mebibytes, std::uint32_t declaredSize = 0)
{
    std::ostringstream out;
    writeZipOfZeros(out, name, mebibytes, declaredSize);
    return out.str();
}

} // namespace hostile
