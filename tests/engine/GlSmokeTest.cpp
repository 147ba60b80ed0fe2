// A GL view can be created, GLEW loads, and what it clears to can be read back.
#include "engine/render/GlewSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QOpenGLWidget>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// initializeGL records whether GLEW loaded, and paintGL records that a paint happened, so the test
// can wait for and check both.
class ClearingView : public QOpenGLWidget {
public:
    bool glewReady = false;
    bool painted = false;

protected:
    void initializeGL() override { glewReady = engine::initGlew(); }
    void paintGL() override
    {
        // The colour is given as 0–255 bytes, and the test reads back 51, 102 and 153, each within
        // 1.
        engine::clearFramebuffer(51, 102, 153, 255);
        painted = true;
    }
};

} // namespace

TEST(GlSmokeTest, ViewClearsToItsColour)
{
    ClearingView view;
    view.resize(64, 48);
    view.show();
    QElapsedTimer clock;
    clock.start();
    // Events are processed 50 ms at a time for up to 10 s until the first paint. Grabbing before
    // that could read a framebuffer that was never cleared.
    while (!view.painted && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_TRUE(view.painted);
    EXPECT_TRUE(view.glewReady);
    const QImage image = view.grabFramebuffer();
    ASSERT_FALSE(image.isNull());
    const QColor centre = image.pixelColor(image.width() / 2, image.height() / 2);
    EXPECT_NEAR(centre.red(), 51, 1);
    EXPECT_NEAR(centre.green(), 102, 1);
    EXPECT_NEAR(centre.blue(), 153, 1);
}
