#pragma once

#include "engine/math/Color.h"
#include "engine/math/Geometry.h"

#include <QFont>
#include <QPixmap>
#include <QString>

#include <string>

class QLabel;
class QLineEdit;
class QScrollArea;

class QWidget;

namespace engine {

// A text of ours (UTF-8) as Qt's.
inline QString qText(const std::string& text) { return QString::fromStdString(text); }
// An image of the resource folder ("image/btn1.png"); a null pixmap when it cannot be read.
QPixmap loadImage(const std::string& name);
// The application font at a size in design pixels, scaled to the window.
QFont fontOfSize(float designPixelSize);
// The font of a face of a font file (a resource name or a full path; face 0 the first, a collection has more)
// at a size in design pixels; the application font when the file cannot be read.
QFont fontOfFile(const std::string& fontFile, float designPixelSize, int face = 0);
void setTextColor(QWidget* widget, const Color3B& color);
// A tooltip that shows a text as it is: a text that Qt would take for markup is escaped.
QString plainToolTip(const QString& text);
// The text of a label or a button; other widgets are left as they are.
void setWidgetText(QWidget* widget, const std::string& text);
// Style sheet of a push button drawn by images: normal, selected (while pressed or checked) and disabled
// (the normal image when a name is empty).
QString imageButtonStyle(const std::string& normal, const std::string& selected, const std::string& disabled = {});
// A widget's size in design pixels.
Size designSizeOf(const QWidget* widget);
// Lets a text field take only digits with at most one decimal point.
void acceptDecimalsOnly(QLineEdit* field);
// Places a widget at its own size by its engine position (origin bottom left) and anchor.
void placeAt(QWidget* widget, float x, float y, const Vec2& anchor);
// Width and height of the running scene's visible area in design pixels.
float visibleWidth();
float visibleHeight();
// Buttons, fields and check boxes under root whose style sheet fixes their text colour without a disabled
// state get a greyed text while disabled, so that every control that cannot act shows it.
void greyTextWhenDisabled(QWidget* root);
// The engine's "remove from parent with clean-up" for a widget: hidden at once, deleted by the event loop.
void removeWithCleanup(QWidget* widget);
// Puts a label that shows texts of any length into a scroll area in its place: the area takes the label's
// geometry and look (no frame, no background of its own), the label grows with its text, and a text taller
// or wider than the place is read by scrolling. The area is named after the label with "_Scroll".
QScrollArea* scrollInPlace(QLabel* label);

} // namespace engine
