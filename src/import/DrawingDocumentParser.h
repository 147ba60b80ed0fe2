#pragma once

namespace librevenge {
class RVNGInputStream;
class RVNGDrawingInterface;
} // namespace librevenge

// One document format that paints its pages into a drawing interface.
class DrawingDocumentParser {
public:
    virtual ~DrawingDocumentParser() = default;
    // True when the stream holds a document of this format.
    virtual bool isSupported(librevenge::RVNGInputStream& input) = 0;
    // Paints the document into `painter`; false when it cannot be read.
    virtual bool parse(librevenge::RVNGInputStream& input, librevenge::RVNGDrawingInterface& painter) = 0;
};
