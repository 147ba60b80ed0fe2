/*
 * Draws a label's text with Qt into an RGBA image, copies it into a packed pixel buffer and gives
 * it to the billboard as its texture, sizing the node to the image. create takes the application
 * font at the requested pixel size and passes it to createWithFont, which builds the label,
 * renders it once through setString and autoreleases it. Every change of text redraws the whole
 * image.
 */
#include "Label.h"

#include "Texture2D.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstring>

namespace engine {

Label* Label::create(const std::string& text, float fontSize, const Color3B& color)
{
    QFont font = QApplication::font();
    // The size is truncated and kept at least 1, so 12.9 gives 12 and 0.6 gives 1.
    font.setPixelSize(std::max(1, static_cast<int>(fontSize)));
    return createWithFont(text, font, color);
}

Label* Label::createWithFont(const std::string& text, const QFont& font, const Color3B& color)
{
    auto* label = new Label(font, color);
    label->setString(text);
    label->autorelease();
    return label;
}

void Label::setString(const std::string& text)
{
    // Redrawing is skipped only when the text is unchanged and a texture already exists, so a
    // label with no texture yet still renders.
    if (text == _text && getTexture())
        return;
    _text = text;
    renderText();
}

void Label::renderText()
{
    const QString text = QString::fromStdString(_text);
    const QFontMetrics metrics(_font);
    // Both sides are at least 1, so an empty string still gives a one-pixel-wide image instead of
    // a zero-sized one.
    const int width = std::max(1, metrics.horizontalAdvance(text));
    const int height = std::max(1, metrics.height());
    QImage image(width, height, QImage::Format_RGBA8888_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setFont(_font);
    painter.setPen(QColor(_textColor.r, _textColor.g, _textColor.b));
    painter.drawText(QRect(0, 0, width, height), Qt::AlignLeft | Qt::AlignVCenter, text);
    painter.end();
    // The buffer is packed at width * 4 bytes per row and filled row by row; a 50 x 14 image takes
    // 2800 bytes.
    std::vector<uint8_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    for (int y = 0; y < height; ++y)
        std::memcpy(pixels.data() + static_cast<std::size_t>(y) * width * 4, image.constScanLine(y),
                    static_cast<std::size_t>(width) * 4);
    setTexture(Texture2D::create(std::move(pixels), width, height));
    setContentSize(Size(static_cast<float>(width), static_cast<float>(height)));
}

} // namespace engine
