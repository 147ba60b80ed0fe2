/*
 * Parses a layer contour file into a list of layers, each with its top height and its loops of
 * points. ContourReader reads line by line: 'version:' and 'layerNum:' are header lines, a
 * 'layer:' line opens the next layer, and each 'loopFlag:' line after it adds a loop to that
 * layer. At the end of the file the layer count must match layerNum and there must be at least one
 * layer. Every error throws SlicerError naming the file and, while lines are being read, the line.
 */
#include "ContourFile.h"

#include "SlicerError.h"
#include "TextNumbers.h"

#include <cmath>
#include <fstream>
#include <string_view>

namespace rarorara {

namespace {

class ContourReader {
public:
    explicit ContourReader(const std::string& path) : _path(path) {}

    std::vector<ContourLayer> read()
    {
        std::ifstream in(_path, std::ios::binary);
        if (!in)
            fail("cannot open the contour file");
        std::string line;
        while (std::getline(in, line)) {
            ++_lineNumber;
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            // Blank lines are skipped but still counted, so line numbers in errors match the file.
            if (!line.empty())
                readLine(line);
        }
        if (in.bad())
            fail("read error");
        _lineNumber = 0;
        // _declaredLayers stays -1 until a layerNum line is read. "layerNum:0" passes here but
        // then fails below as having no layer.
        if (!_hasVersion || _declaredLayers < 0)
            fail("missing version or layerNum line");
        if (static_cast<int>(_layers.size()) != _declaredLayers)
            fail("holds " + std::to_string(_layers.size()) + " of its " + std::to_string(_declaredLayers) +
                 " layers (truncated?)");
        if (_layers.empty())
            fail("has no layer");
        return std::move(_layers);
    }

private:
    [[noreturn]] void fail(const std::string& message) const
    {
        throw SlicerError("contour file " + _path + (_lineNumber ? ", line " + std::to_string(_lineNumber) : "") +
                          ": " + message);
    }

    void readLine(std::string_view line)
    {
        if (line.starts_with("version:")) {
            // Only the presence of the version line is checked; its value is not read.
            _hasVersion = true;
        } else if (line.starts_with("layerNum:")) {
            // "layerNum:" is 9 characters long, so the count starts at offset 9.
            if (!parseInt(line.substr(9), _declaredLayers) || _declaredLayers < 0)
                fail("bad layerNum");
        } else if (line.starts_with("layer:")) {
            readLayer(line);
        } else if (line.starts_with("loopFlag:")) {
            readLoop(line);
        } else {
            fail("unknown line");
        }
    }

    // "key:value" of a comma-separated field, checking the key.
    std::string_view field(std::string_view text, std::string_view key) const
    {
        // The key must be followed by ':' and at least one character, so "z:" alone, or "zz:1"
        // when z is expected, throws.
        if (!text.starts_with(key) || text.size() <= key.size() || text[key.size()] != ':')
            fail("expected " + std::string(key));
        return text.substr(key.size() + 1);
    }

    void readLayer(std::string_view line)
    {
        const auto parts = splitText(line, ',');
        int index = 0;
        float z = 0.0f;
        int loopNum = 0;
        int useLast = 0;
        // A layer line has exactly four fields in this order, for example
        // "layer:0,z:0.2,loopNum:2,useLastLayer:0".
        if (parts.size() != 4 || !parseInt(field(parts[0], "layer"), index) || !parseFloat(field(parts[1], "z"), z) ||
            !parseInt(field(parts[2], "loopNum"), loopNum) || !parseInt(field(parts[3], "useLastLayer"), useLast) ||
            (useLast != 0 && useLast != 1))
            fail("bad layer line");
        // Indices must run 0, 1, 2 and so on in file order.
        if (index != static_cast<int>(_layers.size()))
            fail("layer index out of order");
        // z in millimetres is rounded to whole micrometres: 0.2 becomes 200, and 0.2004 also
        // becomes 200, which then fails for not rising above a layer at 200. The first top must be
        // above 0, and the 1e9 cap keeps the value inside an int.
        const double top = std::round(static_cast<double>(z) * 1000.0);
        if (top <= (_layers.empty() ? 0.0 : _layers.back().topUm) || top > 1.0e9)
            fail("layer z does not rise");
        ContourLayer layer;
        layer.topUm = static_cast<int>(top);
        // useLastLayer:1 copies the loops of the layer below and closes the new layer to loop
        // lines, so any loopFlag line before the next layer line throws.
        if (useLast == 1) {
            if (_layers.empty())
                fail("the first layer cannot repeat the layer below");
            layer.loops = _layers.back().loops;
        }
        _layers.push_back(std::move(layer));
        _layerTakesLoops = useLast == 0;
    }

    void readLoop(std::string_view line)
    {
        if (_layers.empty() || !_layerTakesLoops)
            fail("loop line without a layer that takes loops");
        const size_t comma = line.find(',');
        ContourLoop loop;
        // "loopFlag:" is 9 characters long, so the flag is the text from offset 9 up to the first
        // comma. Everything after that comma must be the loopPnts field.
        if (comma == std::string_view::npos || !parseInt(line.substr(9, comma - 9), loop.flag) ||
            (loop.flag != 0 && loop.flag != 1))
            fail("bad loopFlag");
        const auto items = splitText(field(line.substr(comma + 1), "loopPnts"), ';');
        // The points end with ';', so splitting leaves an empty last item. A non-empty last item
        // means the line was cut short, and the loop below skips that item.
        if (!items.back().empty())
            fail("loop points do not end with ';' (truncated?)");
        for (size_t i = 0; i + 1 < items.size(); ++i)
            loop.points.push_back(readPoint(items[i]));
        // A loop given closed, such as 0,0;1,0;1,1;0,0;, keeps three points because the repeat of
        // the first is dropped.
        if (loop.points.size() > 1 && loop.points.back() == loop.points.front())
            loop.points.pop_back();
        _layers.back().loops.push_back(std::move(loop));
    }

    IntPoint readPoint(std::string_view item) const
    {
        const auto xy = splitText(item, ',');
        float x = 0.0f;
        float y = 0.0f;
        IntPoint point;
        if (xy.size() != 2 || !parseFloat(xy[0], x) || !parseFloat(xy[1], y))
            fail("bad point '" + std::string(item) + "'");
        // mmToUnits converts each coordinate and reports whether it could; a failure throws.
        if (!mmToUnits(x, point.X) || !mmToUnits(y, point.Y))
            fail("point out of range");
        return point;
    }

    std::string _path;
    int _lineNumber = 0;
    bool _hasVersion = false;
    int _declaredLayers = -1;
    bool _layerTakesLoops = false;
    std::vector<ContourLayer> _layers;
};

} // namespace

std::vector<ContourLayer> readContourFile(const std::string& path) { return ContourReader(path).read(); }

} // namespace rarorara
