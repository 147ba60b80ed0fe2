/*
 * Whole-file helpers for the slicing tests, in binary mode so bytes pass unchanged; a path that
 * cannot be opened reads as empty.
 */
#pragma once

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace slicingtest {

inline std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void writeFile(const std::string& path, const std::string& content)
{
    std::ofstream(path, std::ios::binary) << content;
}

} // namespace slicingtest
