// The print parameters mapped onto the slicer's configuration.
#include "print/PrintFixtures.h"

#include "print/job/SlicerConfigMapping.h"
#include "print/params/PrinterContext.h"

#include "engine/math/AABB.h"
#include "slicing/SlicerConfig.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

using namespace print;

namespace {

// The pen width passed to every fill; pathWidth must equal it and the wall speed is scaled by it.
constexpr float kPenWidth = 0.6f;

// A task box 40 mm wide around the plate's centre.
const engine::AABB kTaskBox({-20.0f, -10.0f, 0.0f}, {20.0f, 10.0f, 20.0f});

// A selected printer with a 300 × 300 plate and 200 height.
PrinterContext printer300()
{
    PrinterContext printer;
    printer.selected = true;
    printer.volumeX = printer.volumeY = 300;
    printer.volumeZ = 200;
    return printer;
}

// The config is filled from the default parameters after the edit is applied. A failed fill is
// reported through EXPECT, but the config is still returned for the later checks.
SlicerConfig filled(const std::function<void(PrintParams&)>& edit, const PrinterContext& printer = PrinterContext(),
                    const engine::AABB& box = kTaskBox)
{
    PrintParams params = printtest::defaultParams();
    edit(params);
    SlicerConfig config;
    EXPECT_TRUE(fillSlicerConfig(printtest::task(1, 20.0f), params, printer, box, kPenWidth, config));
    return config;
}

TEST(SlicerConfigMapping, ShortWasteSwitchesBothWasteKindsOff)
{
    // A waste length of 0.5 turns off both the waste wall and waste extrusion in both modes.
    for (int mode : {0, 1}) {
        const SlicerConfig config = filled([mode](PrintParams& p) {
            p.wasteMode = mode;
            p.wasteLength = 0.5f;
        });
        EXPECT_FALSE(config.wasteWall.enable) << mode;
        EXPECT_FALSE(config.wasteExtrude.enable) << mode;
    }
    // With the default length, mode 0 enables waste extrusion with fixed speed, length and minimum
    // distances.
    const SlicerConfig spin = filled([](PrintParams& p) { p.wasteMode = 0; });
    EXPECT_TRUE(spin.wasteExtrude.enable);
    EXPECT_EQ(spin.wasteExtrude.speed, 15);
    EXPECT_FLOAT_EQ(spin.wasteExtrude.length, 230.0f);
    EXPECT_FLOAT_EQ(spin.wasteExtrude.minDistZ, 5.0f);
    EXPECT_FLOAT_EQ(spin.wasteExtrude.minDistXy, 10.0f);
}

// One waste-wall placement: the printer, the task box, the typed wall position, and the expected
// width and centre.
struct WallCase {
    const char* what;
    PrinterContext printer;
    engine::AABB box;
    float wallX;
    float wallY;
    float sizeX;
    float posX;
    float posY;
};

TEST(SlicerConfigMapping, WasteWallStaysInsideThePlate)
{
    const engine::AABB wide({-200.0f, 0.0f, 0.0f}, {200.0f, 10.0f, 20.0f});
    // The two fallback cases, no printer and an unselected one, both use a 600 plate and must give
    // the same width and position.
    const WallCase cases[] = {
        {"left end pulled in", printer300(), kTaskBox, 10, 400, 100, -95, 144},
        {"right end pulled in", printer300(), kTaskBox, 600, 0, 100, 95, 0},
        {"wall inside stays", printer300(), kTaskBox, 170, 200, 100, 20, 50},
        {"wall as wide as the plate allows", printer300(), wide, 150, 150, 290, 0, 0},
        {"no printer: 600 plate", PrinterContext(), kTaskBox, 0, 580, 100, -245, 280},
        {"unselected printer: 600 plate", [] { auto p = printer300(); p.selected = false; return p; }(), kTaskBox, 0,
         580, 100, -245, 280},
    };
    for (const WallCase& c : cases) {
        const SlicerConfig config = filled(
            [&c](PrintParams& p) {
                p.wasteWallX = c.wallX;
                p.wasteWallY = c.wallY;
            },
            c.printer, c.box);
        EXPECT_TRUE(config.wasteWall.enable) << c.what;
        EXPECT_FALSE(config.wasteExtrude.enable) << c.what;
        EXPECT_FLOAT_EQ(config.wasteWall.sizeX, c.sizeX) << c.what;
        // The wall depth is always 6 in these cases.
        EXPECT_FLOAT_EQ(config.wasteWall.sizeY, 6.0f) << c.what;
        EXPECT_FLOAT_EQ(config.wasteWall.posX, c.posX) << c.what;
        EXPECT_FLOAT_EQ(config.wasteWall.posY, c.posY) << c.what;
        EXPECT_EQ(config.wasteWall.speed, 30) << c.what; // 50 × 0.6
    }
}

TEST(SlicerConfigMapping, ValuesThatFollowTheParameters)
{
    // Quality sets the first layer height, and the fan turns on at that same height: 0.27 for
    // quality 1, 0.22 for quality 2.
    const SlicerConfig middle = filled([](PrintParams& p) { p.quality = 1; });
    EXPECT_FLOAT_EQ(middle.firstLayerHeight, 0.27f);
    EXPECT_FLOAT_EQ(middle.fan.turnOnHeight, 0.27f);
    const SlicerConfig high = filled([](PrintParams& p) { p.quality = 2; });
    EXPECT_FLOAT_EQ(high.firstLayerHeight, 0.22f);
    EXPECT_FLOAT_EQ(high.fan.turnOnHeight, 0.22f);

    // A lift of 0.05 turns travel lift off with height 0; 0.4 lifts only when crossing an outline.
    const SlicerConfig low = filled([](PrintParams& p) { p.zLift = 0.05f; });
    EXPECT_EQ(low.travel.travelLift, slicerEnumValue(SlicerEnum::TravelLift, "alwaysOff"));
    EXPECT_FLOAT_EQ(low.travel.liftHeight, 0.0f);
    const SlicerConfig lifted = filled([](PrintParams& p) { p.zLift = 0.4f; });
    EXPECT_EQ(lifted.travel.travelLift, slicerEnumValue(SlicerEnum::TravelLift, "whenCrossOutline"));
    EXPECT_FLOAT_EQ(lifted.travel.liftHeight, 0.4f);

    // A retract speed of 80 gives an extra-extrude speed of 30, and 40 gives 20.
    EXPECT_EQ(filled([](PrintParams& p) { p.retractSpeed = 80.0f; }).spiralize.extraExtrudeSpeed, 30);
    EXPECT_EQ(filled([](PrintParams& p) { p.retractSpeed = 40.0f; }).spiralize.extraExtrudeSpeed, 20);

    // 60.9 becomes a base speed of 60, so the speed is truncated rather than rounded.
    const SlicerConfig speed60 = filled([](PrintParams& p) { p.printSpeed = 60.9f; });
    EXPECT_EQ(speed60.baseSpeed, 60);
    EXPECT_FLOAT_EQ(speed60.delay.decelerateRate, 0.75f);

    const SlicerConfig fanOff = filled([](PrintParams& p) { p.fan = false; });
    EXPECT_EQ(fanOff.fan.state, slicerEnumValue(SlicerEnum::FanState, "alwaysOff"));
    EXPECT_EQ(middle.fan.state, slicerEnumValue(SlicerEnum::FanState, "toPresetHeight"));
    EXPECT_EQ(middle.shell.startMode, slicerEnumValue(SlicerEnum::ShellStartMode, "concaveOrConvex"));

    EXPECT_EQ(middle.platTemp, 55);
    EXPECT_EQ(middle.leftTemp, 220);
    EXPECT_EQ(middle.rightTemp, 220);
    EXPECT_FLOAT_EQ(middle.pathWidth, kPenWidth);
    EXPECT_FLOAT_EQ(middle.layerHeight, 0.25f);
    EXPECT_FLOAT_EQ(middle.extrusionRatio, 1.2f);
    EXPECT_FLOAT_EQ(middle.shell.firstExtrusionRatio, 1.2f);
    EXPECT_EQ(middle.shell.count, 3);
    EXPECT_FLOAT_EQ(middle.spiralize.extraExtrudeLen, 11.25f);
    EXPECT_EQ(middle.retract.retractSpeedE1, 300);
    EXPECT_FLOAT_EQ(middle.retract.lengthE0, 1.3f);
    EXPECT_EQ(middle.acceleration.accZ, 500);
    EXPECT_EQ(middle.travelSpeed, 220);
}

TEST(SlicerConfigMapping, BrimOnlyInStlModeAndHoleInfillOnlyWithAShape)
{
    // In the default contour mode the brim and hole infill are left exactly as in a default
    // SlicerConfig.
    const SlicerConfig defaults;
    const SlicerConfig contours = filled([](PrintParams& p) { p.brim = true; });
    EXPECT_EQ(contours.brim.enable, defaults.brim.enable);
    EXPECT_FLOAT_EQ(contours.brim.margin, defaults.brim.margin);
    EXPECT_EQ(contours.brim.speed, defaults.brim.speed);
    EXPECT_EQ(contours.holeInfill.enable, defaults.holeInfill.enable);

    // STL mode enables the brim with fixed margin, gap and speed, and the hole infill uses the
    // typed shape and density.
    const SlicerConfig stl = filled([](PrintParams& p) {
        p.slicerMode = 1;
        p.infillShape = 2;
        p.infillDensity = 1.5f;
    });
    EXPECT_TRUE(stl.brim.enable);
    EXPECT_FLOAT_EQ(stl.brim.margin, 1.2f);
    EXPECT_FLOAT_EQ(stl.brim.spaceToModel, 0.3f);
    EXPECT_EQ(stl.brim.speed, 60);
    EXPECT_TRUE(stl.holeInfill.enable);
    EXPECT_EQ(stl.holeInfill.shape, 2);
    EXPECT_FLOAT_EQ(stl.holeInfill.density, 1.5f); // as typed: the writer clamps its copy
}

TEST(SlicerConfigMapping, LiningShellTakesTheTaskMarks)
{
    PrintTask task = printtest::task(1, 20.0f);
    task.letterMarks.topFillMark = 2.5f;
    task.letterMarks.bottomFillMark = 1.5f;
    SlicerConfig config;
    ASSERT_TRUE(fillSlicerConfig(task, printtest::defaultParams(), PrinterContext(), kTaskBox, kPenWidth, config));
    // The lining shell stays disabled while still receiving the task's top and bottom fill marks
    // as thicknesses.
    EXPECT_FALSE(config.liningShell.enable);
    EXPECT_FLOAT_EQ(config.liningShell.topDisableThickness, 2.5f);
    EXPECT_FLOAT_EQ(config.liningShell.bottomDisableThickness, 1.5f);
}

TEST(SlicerConfigMapping, PrintSpeedBelowOneIsRefused)
{
    testsupport::TempDir dir;
    // Below one, zero, negative and NaN speeds are all refused. The config's baseSpeed is left at
    // its default and no file is written.
    for (float speed : {0.5f, 0.0f, -3.0f, std::numeric_limits<float>::quiet_NaN()}) {
        PrintParams params = printtest::defaultParams();
        params.printSpeed = speed;
        SlicerConfig config;
        EXPECT_FALSE(printtest::writeSlicerConfig(printtest::task(1, 20.0f), params, PrinterContext(), kTaskBox,
                                                  kPenWidth, config, dir.file("config-fdm.cfg")))
            << speed;
        EXPECT_EQ(config.baseSpeed, SlicerConfig().baseSpeed);
        EXPECT_FALSE(std::filesystem::exists(dir.file("config-fdm.cfg")));
    }
}

TEST(SlicerConfigMapping, WritesTheConfigurationFile)
{
    testsupport::TempDir dir;
    SlicerConfig config;
    ASSERT_TRUE(printtest::writeSlicerConfig(printtest::task(1, 20.0f), printtest::defaultParams(), PrinterContext(),
                                             kTaskBox, kPenWidth, config, dir.file("config-fdm.cfg")));
    const std::string text = slicingtest::readAll(dir.file("config-fdm.cfg"));
    EXPECT_TRUE(text.starts_with("precision = 0.1\n"));
    EXPECT_NE(text.find("\nbaseSpeed = 50\n"), std::string::npos);
    EXPECT_NE(text.find("\nlayerHeight = 0.25\n"), std::string::npos);
    // A missing folder throws runtime_error instead of returning false.
    EXPECT_THROW(printtest::writeSlicerConfig(printtest::task(1, 20.0f), printtest::defaultParams(), PrinterContext(),
                                              kTaskBox, kPenWidth, config, dir.file("missing/config-fdm.cfg")),
                 std::runtime_error);
}

} // namespace
