// The document's defaults and the stored extruder colours it starts from.
#include "app/AppDocument.h"
#include "engine/core/UserDefault.h"

#include <gtest/gtest.h>

using engine::Color3B;
using engine::UserDefault;

TEST(AppDocumentTest, OneInstanceWithItsDefaults)
{
    AppDocument* document = AppDocument::getInstance();
    // Repeated calls return the same object, so its state is shared with every other test.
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
    // With four bytes stored, only the first three make the colour.
    store->setDataForKey("LYCOLOR_TEST", {10, 20, 30, 40});
    EXPECT_EQ(AppDocument::readStoredColor("LYCOLOR_TEST"), Color3B(10, 20, 30));
    // Two bytes are too few, so no colour is returned.
    store->setDataForKey("LYCOLOR_TEST", {10, 20});
    EXPECT_FALSE(AppDocument::readStoredColor("LYCOLOR_TEST").has_value());
    // A missing key also gives no colour.
    store->deleteValueForKey("LYCOLOR_TEST");
    EXPECT_FALSE(AppDocument::readStoredColor("LYCOLOR_TEST").has_value());
}

TEST(AppDocumentTest, LayerColoursComeFromTheStoredExtruderColours)
{
    UserDefault* store = UserDefault::getInstance();
    AppDocument* document = AppDocument::getInstance();
    store->setDataForKey("LYCOLOR_RIGHT", {10, 20, 30});
    // A single byte is not a valid colour, so loading keeps the left colour it had before.
    store->setDataForKey("LYCOLOR_LEFT", {1});
    const Color3B leftBefore = document->layerColors.leftColour;
    document->loadLayerColors();
    EXPECT_EQ(document->layerColors.rightColour, Color3B(10, 20, 30));
    EXPECT_EQ(document->layerColors.leftColour, leftBefore);
    // Every band takes the whole fraction and extruder 0, and its colour is the right colour with
    // each byte divided by 255.
    for (int i = 0; i < COLOUR_BAND_COUNT; ++i) {
        EXPECT_FLOAT_EQ(document->layerColors.fraction[std::size_t(i)], 1.0f);
        EXPECT_EQ(document->layerColors.extruder[std::size_t(i)], 0);
        EXPECT_EQ(document->layerColors.colour[std::size_t(i)], engine::Color4F(10 / 255.0f, 20 / 255.0f, 30 / 255.0f, 1.0f));
    }
    // The keys are removed because the store outlives this test.
    store->deleteValueForKey("LYCOLOR_RIGHT");
    store->deleteValueForKey("LYCOLOR_LEFT");
}
