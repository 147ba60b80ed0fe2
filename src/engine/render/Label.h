#pragma once

#include "BillBoard.h"
#include "engine/math/Color.h"

#include <QFont>

#include <string>

namespace engine {

// Text in the 3D view: drawn with the UI font into a texture and shown as a billboard, one world unit
// per text pixel (scale the node to size it).
class Label : public BillBoard {
public:
    static Label* create(const std::string& text, float fontSize, const Color3B& color = Color3B(255, 255, 255));
    // In a font of its own (its pixel size is the text's size) rather than the UI font.
    static Label* createWithFont(const std::string& text, const QFont& font, const Color3B& color);

    void setString(const std::string& text);
    const std::string& getString() const { return _text; }

private:
    Label(const QFont& font, const Color3B& color) : _font(font), _textColor(color) {}
    void renderText();

    std::string _text;
    QFont _font;
    Color3B _textColor;
};

} // namespace engine
