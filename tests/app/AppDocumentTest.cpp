// The document's defaults and the stored extruder colours it starts from.
#include "app/AppDocument.h"
#include "engine/core/UserDefault.h"

#include <gtest/gtest.h>

using engine::Color3B;
using engine::UserDefault;

TEST(AppDocumentTest, OneInstanceWithItsDefaults)
{
    AppDocument* document = AppDocument::getInstance();
    EXPECT_EQ(document, AppDocument::getInstance());
    EXPECT_EQ(document->viewDirection, engine::Vec3(0, 0, -1));
    EXPECT_EQ(document->cameraPosition, engine::Vec3(0, 0, 500));
    EXPECT_FLOAT_EQ(document->pixelWorldSize, 1.0f);
    EXPECT_FLOAT_EQ(document->outlineScale, 1.0f);
    EXPECT_EQ(document->printerAddress, AppDocument::DEFAULT_PRINTER_ADDRESS);
    EXPECT_EQ(document->printerPort, 8899);
    EXPECT_EQ(document->trailingValue, -1);
    EXPECT_EQ(document->appVersion, "1.2.0.0");
    EXPECT_TRUE(document->autoLogin);
    EXPECT_EQ(document->sketchSpline.type, SPLINE_CLOSED);
    EXPECT_TRUE(document->sourceOutlines.empty());
}

TEST(AppDocumentTest, StoredColourNeedsThreeBytes)
{
    UserDefault* store = UserDefault::getInstance();
    store->setDataForKey("LYCOLOR_TEST", {10, 20, 30, 40});
    EXPECT_EQ(AppDocument::readStoredColor("LYCOLOR_TEST"), Color3B(10, 20, 30));
    store->setDataForKey("LYCOLOR_TEST", {10, 20});
    EXPECT_FALSE(AppDocument::readStoredColor("LYCOLOR_TEST").has_value());
    store->deleteValueForKey("LYCOLOR_TEST");
    EXPECT_FALSE(AppDocument::readStoredColor("LYCOLOR_TEST").has_value());
}
