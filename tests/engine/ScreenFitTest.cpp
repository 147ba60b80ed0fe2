// The engine-to-Qt position conversion and the screen-fit scale.
#include "engine/ui/ScreenFit.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace {

using engine::Size;
using engine::Vec2;

// Sets the global screen-fit scale for one scope and restores 1.0 on exit, even when an assertion
// returns early, so no other test inherits the scale.
class ScaleGuard {
public:
    explicit ScaleGuard(float scale) { engine::setScreenFitScale(scale); }
    ~ScaleGuard() { engine::setScreenFitScale(1.0f); }
};

struct ConversionCase {
    Vec2 position;
    Vec2 anchor;
    Size size;
    QPoint expected;
};

TEST(ScreenFitTest, EnginePositionsBecomeTopLeftCorners)
{
    // Engine positions have their origin at the bottom left of a 1080-high design: {960,540}
    // anchored at the centre of 400x228 gives x 960-200 = 760 and y 1080-(540+114) = 426.
    const ConversionCase cases[] = {
        {{960, 540}, {0.5f, 0.5f}, {400, 228}, {760, 426}},
        {{10, 20}, {0, 0}, {100, 30}, {10, 1030}},
        {{1920, 1080}, {1, 1}, {50, 40}, {1870, 0}},
    };
    for (const ConversionCase& c : cases)
        EXPECT_EQ(engine::toQtTopLeft(c.position, c.anchor, c.size), c.expected);
}

TEST(ScreenFitTest, ConversionAppliesTheScreenFitScale)
{
    ScaleGuard guard(0.5f);
    // The same conversion at scale 0.5 halves the result, so 760,426 becomes 380,213, and
    // placeWidget halves the size as well as the position.
    EXPECT_EQ(engine::toQtTopLeft({960, 540}, {0.5f, 0.5f}, {400, 228}), QPoint(380, 213));
    QWidget widget;
    engine::placeWidget(&widget, {10, 20}, {0, 0}, {100, 30});
    EXPECT_EQ(widget.geometry(), QRect(5, 515, 50, 15));
}

TEST(ScreenFitTest, FitScaleIsTheLargestThatFitsAndNeverAboveOne)
{
    EXPECT_FLOAT_EQ(engine::fitScaleForArea(QSize(1920, 1080)), 1.0f);
    EXPECT_FLOAT_EQ(engine::fitScaleForArea(QSize(2560, 1440)), 1.0f);
    // The scale is the smaller of width/1920 and height/1080, capped at 1: for 1366x768 the height
    // ratio 0.711 is just below the width ratio 0.7115.
    EXPECT_FLOAT_EQ(engine::fitScaleForArea(QSize(1366, 768)), 768.0f / 1080.0f);
    EXPECT_FLOAT_EQ(engine::fitScaleForArea(QSize(1280, 1024)), 1280.0f / 1920.0f);
}

// The window's frame, title bar included, lies in the screen's free area, and the design fills the window.
TEST(ScreenFitTest, TheFramedWindowFitsTheAvailableArea)
{
    // The areas include one offset 27 pixels from the top and a second screen starting at x 1920,
    // so the fitted frame must respect the area's origin as well as its size.
    const QRect areas[] = {QRect(0, 0, 1366, 768), QRect(0, 0, 1920, 1080), QRect(0, 27, 1366, 741),
                           QRect(1920, 0, 2560, 1400)};
    const QMargins frames[] = {engine::expectedWindowFrame(), QMargins(1, 20, 1, 1), QMargins()};
    for (const QRect& area : areas)
        for (const QMargins& frame : frames) {
            const engine::WindowFit fit = engine::fitWindowToArea(area, frame);
            SCOPED_TRACE(testing::Message() << area.width() << "x" << area.height() << " frame top " << frame.top());
            EXPECT_TRUE(area.contains(fit.frame));
            ScaleGuard guard(fit.scale);
            EXPECT_EQ(fit.frame.size().shrunkBy(frame),
                      QSize(engine::toWindowPixels(engine::kDesignWidth), engine::toWindowPixels(engine::kDesignHeight)));
            EXPECT_LE(fit.scale, 1.0f);
        }
    const engine::WindowFit fullHd = engine::fitWindowToArea(QRect(0, 0, 1920, 1080), QMargins(0, 40, 0, 0));
    // A 1080-high area with a 40-pixel top frame leaves 1040 for the design height, so the height
    // sets the scale.
    EXPECT_FLOAT_EQ(fullHd.scale, 1040.0f / 1080.0f) << "the title bar's height comes off the design's";
}

TEST(ScreenFitTest, ScalingATreeScalesGeometryAndOwnFontsOnce)
{
    QWidget root;
    root.setGeometry(0, 0, 400, 200);
    QFont rootFont = root.font();
    rootFont.setPointSizeF(10.0);
    root.setFont(rootFont);
    auto* inheriting = new QWidget(&root);
    inheriting->setGeometry(100, 50, 40, 20);
    auto* own = new QWidget(&root);
    QFont ownFont = own->font();
    ownFont.setPointSizeF(20.0);
    own->setFont(ownFont);

    // The own font goes from 20 to 10 and the inheriting child gets 5 from the root's 10, which
    // shows that no font is halved twice.
    engine::scaleWidgetTree(&root, 0.5f);
    EXPECT_EQ(root.size(), QSize(200, 100));
    EXPECT_EQ(inheriting->geometry(), QRect(50, 25, 20, 10));
    EXPECT_DOUBLE_EQ(inheriting->font().pointSizeF(), 5.0);
    EXPECT_DOUBLE_EQ(own->font().pointSizeF(), 10.0);
}

} // namespace
