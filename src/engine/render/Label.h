#pragma once

#include "BillBoard.h"
#include "engine/math/Color.h"

#include <string>

namespace engine {

// Text in the 3D view: drawn with the UI font into a texture and shown as a billboard, one world unit
// per text pixel (scale the node to size it).
class Label : public BillBoard {
public:
    static Label* create(const std::string& text, float fontSize, const Color3B& color = Color3B(255, 255, 255));

    void setString(const std::string& text);
    const std::string& getString() const { return _text; }

private:
    Label(float fontSize, const Color3B& color) : _fontSize(fontSize), _textColor(color) {}
    void renderText();

    std::string _text;
    float _fontSize;
    Color3B _textColor;
};

} // namespace engine
