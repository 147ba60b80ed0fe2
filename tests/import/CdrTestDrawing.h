#pragma once

#include "import/DrawingDocumentParser.h"

#include <functional>
#include <memory>

namespace librevenge {
class RVNGDrawingInterface;
}

// Stands in for a document format: accepts every stream (or none) and paints what the test gives it.
class FakeDocumentParser : public DrawingDocumentParser {
public:
    using Painter = std::function<void(librevenge::RVNGDrawingInterface&)>;
    FakeDocumentParser(bool supported, Painter painter) : _supported(supported), _painter(std::move(painter)) {}

    bool isSupported(librevenge::RVNGInputStream&) override { return _supported; }
    bool parse(librevenge::RVNGInputStream&, librevenge::RVNGDrawingInterface& painter) override
    {
        _painter(painter);
        return true;
    }

private:
    bool _supported;
    Painter _painter;
};

// Two pages, in inches. Page 1: a group with a square letter (1 in) and its square hole in one even-odd path;
// a group with a cubic letter at x 2 .. 3 in; a half disc by an arc at x 0 .. 0.5 in, y 1.5 in; page 2 far away.
void paintTestDrawing(librevenge::RVNGDrawingInterface& painter);

// One page of `count` separate squares of 1 in, one path each, in rows of 100.
void paintSquares(librevenge::RVNGDrawingInterface& painter, int count);
