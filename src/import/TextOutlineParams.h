#pragma once

#include <cstdint>
#include <string>

// What the text dialog collects for one typed text.
struct TextOutlineParams {
    // A font of the resource folders ("fonts/...") or the full path of an installed font, UTF-8.
    std::string fontFile;
    std::string text; // UTF-8
    int32_t size = 0; // nominal character size
    int32_t spacing = 0; // extra advance after every character, in screen pixels
    int32_t face = 0; // the face of a font collection (".ttc") the text is built from
};
