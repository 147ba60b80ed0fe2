#pragma once

// Drawings and texts that make long builds, for the build tests and benchmarks (made when they run).

#include <ostream>
#include <string>
#include <utility>

namespace buildwork {

// A DXF floor plan of `rows` x `columns` rectangular rooms, 30 x 40 units with 4-unit walls between them,
// each drawn as four LINE entities on layer 0.
inline void writeRoomPlan(std::ostream& out, int rows, int columns)
{
    out << "0\nSECTION\n2\nENTITIES\n";
    const auto line = [&out](int x1, int y1, int x2, int y2) {
        out << "0\nLINE\n8\n0\n10\n" << x1 << "\n20\n" << y1 << "\n30\n0\n11\n" << x2 << "\n21\n" << y2 << "\n31\n0\n";
    };
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column) {
            const int x = 34 * column;
            const int y = 44 * row;
            line(x, y, x + 30, y);
            line(x + 30, y, x + 30, y + 40);
            line(x + 30, y + 40, x, y + 40);
            line(x, y + 40, x, y);
        }
    out << "0\nENDSEC\n0\nEOF\n";
}

// The plan of 12,500 rooms: 50,000 lines, 100,000 points.
inline void writeLargeRoomPlan(std::ostream& out)
{
    writeRoomPlan(out, 100, 125);
}

// A DXF plate with `holes` rectangular holes of 6 x 4 mm, 10 x 8 mm apart in rows as long as there are rows,
// each a closed LWPOLYLINE on layer 0: one outline with many holes.
inline void writePlateWithHoles(std::ostream& out, int holes)
{
    out << "0\nSECTION\n2\nENTITIES\n";
    const auto rectangle = [&out](int x0, int y0, int x1, int y1) {
        out << "0\nLWPOLYLINE\n8\n0\n90\n4\n70\n1\n";
        for (const auto& [x, y] : {std::pair{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}})
            out << "10\n" << x << "\n20\n" << y << "\n";
    };
    int columns = 1;
    while (columns * columns < holes)
        ++columns;
    const int rows = (holes + columns - 1) / columns;
    rectangle(0, 0, 10 * columns + 4, 8 * rows + 4);
    for (int hole = 0; hole < holes; ++hole) {
        const int x = 5 + 10 * (hole % columns);
        const int y = 4 + 8 * (hole / columns);
        rectangle(x, y, x + 6, y + 4);
    }
    out << "0\nENDSEC\n0\nEOF\n";
}

// `count` visible characters of a sign text: a pangram with digits and punctuation, repeated, with the
// blanks between words on top.
inline std::string latinSignText(int count)
{
    const std::string words = "Sphinx of black quartz, judge my vow! Quick zephyrs blow: 0123456789 ";
    std::string text;
    for (int visible = 0; visible < count;) {
        for (const char c : words) {
            if (visible == count)
                break;
            text += c;
            visible += c != ' ';
        }
    }
    return text;
}

// `count` CJK ideographs in UTF-8, spread over the block of unified ideographs.
inline std::string cjkText(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i) {
        const char32_t c = 0x4E00 + (500 + 37 * static_cast<char32_t>(i)) % 0x5200;
        text += static_cast<char>(0xE0 | (c >> 12));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    }
    return text;
}

} // namespace buildwork
