/*
 * Declares the SlicerConfig record and the row type that describes each of its settings. The
 * record groups its fields into nested structs, one per file section, and every field starts at {}
 * before the constructor fills it from slicerSettings(). A SlicerSetting reaches its field through
 * a SettingRef function pointer, which reaches nested fields such as shell.count. SettingKind
 * tells the code which variant alternative a row holds, whether it is clamped and whether it is
 * written through a name table.
 */
#pragma once

#include "slicing/SlicerEnumNames.h"

#include <memory>
#include <span>
#include <string_view>
#include <variant>

namespace slicerConfig {
// Only a shared_ptr to the file crosses this header, so a declaration is enough here.
class IVirtualFile;
}

// The settings handed to the external slicer in "config-fdm.cfg". Every field is described by one row of
// slicerSettings(), which drives the defaults, the clamp and the file writer.
struct SlicerConfig {
    // Zeroes every field through its {} initializer, then sets each field that has a table row to
    // that row's default.
    SlicerConfig();

    // Fills the seven enum name tables once; later calls change nothing.
    static void initEnumNames();
    // Brings every numeric field into its range (a NaN becomes the field's default), then applies the rules
    // that tie fields together.
    static void clamp(SlicerConfig& config);
    // Writes a clamped copy of `config` to `file`. Throws std::runtime_error when the file cannot be opened
    // or written and std::out_of_range for an enum value without a name.
    static void write(const std::shared_ptr<slicerConfig::IVirtualFile>& file, const SlicerConfig& config);

    float precision = {};
    float filamentDiameter = {};
    float extrusionRatio = {};
    // clamp also caps lineSupport.deltaZ at 1.5 times this value, so changing it can lower that
    // field.
    float layerHeight = {};
    float firstLayerHeight = {};
    float pathWidth = {};
    int baseSpeed = {};
    int travelSpeed = {};
    float travelZSpeed = {};
    int minSpeed = {};
    int rightTemp = {};
    int leftTemp = {};
    bool combinedExtruder = {};
    bool separatedExtruder = {};
    int platTemp = {};
    bool platPartition = {};
    bool lineNumber = {};
    // Holds an index into the StopPos name table, not a raw number. The file gets the name, and
    // clamp does not range-check it. Default 1.
    int stopPos = {};

    // The table names each section after the member that holds it, such as [dimension], but the
    // macros take the section and the field path as separate arguments, so the two must be kept in
    // step by hand.
    struct Dimension {
        bool enable = {};
        float innerOfs = {};
        float outerOfs = {};
    } dimension;
    struct Shell {
        // clamp forces this to 1 when spiralize.vaseMode is set.
        int count = {};
        int outerMaxSpeed = {};
        float outerSpeedRatio = {};
        float hangOuterSpeedRatioLTR = {};
        float visibleInnerSpeedRatio = {};
        float invisibleInnerSpeedRatio = {};
        float innerOverlapRatio = {};
        float maxThinwallRatio = {};
        float minThinwallRatio = {};
        float minInnerShellRatio = {};
        float fragThresholdRatio = {};
        bool fixedThicknessPart = {};
        float firstExtrusionRatio = {};
        float seamSpeedRatio = {};
        float seamDecelerateDist = {};
        // Index into the ShellStartMode name table; it is written as its name and not
        // range-checked.
        int startMode = {};
        float startClosestX = {};
        float startClosestY = {};
        float maxConcaveAngle = {};
        float maxConvexAngle = {};
        bool alterableStart = {};
        float decSpeedAreaThreshold = {};
        bool shellPlanForLTR = {};
    } shell;
    struct LiningShell {
        bool enable = {};
        int extruderId = {};
        float bottomDisableThickness = {};
        float topDisableThickness = {};
    } liningShell;
    struct Infill {
        int topSolidCnt = {};
        int bottomSolidCnt = {};
        // Clamped to 0..1, then forced to 0 under vase mode.
        float density = {};
        float solidDensity = {};
        // Index into the InfillShape name table, default 2.
        int shape = {};
        float overlapRatio = {};
        int startAngle = {};
        int crossAngle = {};
        int topMaxSpeed = {};
        float solidSpeedRatio = {};
        float sparseSpeedRatio = {};
        int solidCombineCnt = {};
        // clamp forces this to 1 under vase mode.
        int sparseCombineCnt = {};
        float minCombineLayerArea = {};
        int insideSolidInterval = {};
        int insideSolidCnt = {};
        float maxThinwallRatio = {};
        float thinwallRatioStep = {};
        int thinwallStepCnt = {};
        float decSpeedAreaThreshold = {};
    } infill;
    struct Bridge {
        bool enable = {};
        float minArea = {};
        float speedRatio = {};
        int angleResolution = {};
    } bridge;
    struct HoleInfill {
        bool enable = {};
        int bottomLayerCnt = {};
        float density = {};
        // Index into the HoleInfillShape name table, default 1.
        int shape = {};
        float speedRatio = {};
    } holeInfill;
    struct Raft {
        bool enable = {};
        int extruderId = {};
        float margin = {};
        float liftHeight = {};
        float aboveExtrusionRatio = {};
        float bottomHeight = {};
        float bottomWidth = {};
        float bottomDensity = {};
        int bottomSpeed = {};
        float middleHeight = {};
        float middleWidth = {};
        float middleDensity = {};
        int middleLayerCnt = {};
        int middleSpeed = {};
        float topHeight = {};
        float topWidth = {};
        float topDensity = {};
        int topCrossAngle = {};
        int topLayerCnt = {};
        int topSpeed = {};
        int bottomTempAdjust = {};
    } raft;
    struct CalPad {
        bool enable = {};
        float layerHeight = {};
        float margin = {};
        float density = {};
        int speed = {};
    } calPad;
    struct PreExtrude {
        bool enable = {};
        float margin = {};
        float length = {};
        float maxSquaredSize = {};
        float layerHeight = {};
        float pathWidth = {};
        int speed = {};
    } preExtrude;
    struct Retract {
        float lengthT0 = {};
        int retractSpeedT0 = {};
        int extrudeSpeedT0 = {};
        float overExtrudeT0 = {};
        float lengthT1 = {};
        int retractSpeedT1 = {};
        int extrudeSpeedT1 = {};
        float overExtrudeT1 = {};
        float lengthE0 = {};
        int retractSpeedE0 = {};
        int extrudeSpeedE0 = {};
        float overExtrudeE0 = {};
        float lengthE1 = {};
        int retractSpeedE1 = {};
        int extrudeSpeedE1 = {};
        float overExtrudeE1 = {};
        float insideEnableDistRatio = {};
        float outsideEnableDistRatio = {};
        bool interiorEnable = {};
        bool changeExtruderEnable = {};
        bool useCmdG2 = {};
    } retract;
    struct Wall {
        bool enable = {};
        int count = {};
        float distance = {};
        int speed = {};
        bool excludeInterior = {};
    } wall;
    struct Brim {
        bool enable = {};
        int extruderId = {};
        float margin = {};
        float spaceToModel = {};
        int layerCnt = {};
        int speed = {};
        bool excludeInterior = {};
    } brim;
    struct PrimeTower {
        bool enable = {};
        float posX = {};
        float posY = {};
        // The cross rule in clamp never changes this; it only lowers innerSize against it.
        float outerSize = {};
        // After clamp, this is at least 0.4 below outerSize: 20 and 19.8 become 20 and 19.6.
        float innerSize = {};
        int speed = {};
    } primeTower;
    struct LineSupport {
        float speedRatio = {};
        float deltaXY = {};
        // Capped at 1.5 × layerHeight after its own 0..0.5 clamp.
        float deltaZ = {};
        float deltaRaft = {};
        float areaUnionMaxDist = {};
        float pathStep = {};
        int pathAngle = {};
        float extrusionRatio = {};
        bool outlinePath = {};
        int topSolidCnt = {};
        bool separateInterface = {};
        int topIntfcCnt = {};
        int bottomIntfcCnt = {};
    } lineSupport;
    struct TreeSupport {
        int maxSpeed = {};
        float speedRatio = {};
        float deltaXY = {};
        int shellCnt = {};
        bool liftTravel = {};
        bool separateInterface = {};
        int topIntfcCnt = {};
        int bottomIntfcCnt = {};
    } treeSupport;
    struct FullSupport {
        bool enable = {};
        int extruderId = {};
        float speedRatio = {};
        float overhangAngle = {};
        float deltaXY = {};
        float margin = {};
        float stackAngle = {};
        float maxStackArea = {};
        float density = {};
        int pathAngle = {};
        int topSolidCnt = {};
        bool separateInterface = {};
        int topIntfcCnt = {};
        int bottomIntfcCnt = {};
    } fullSupport;
    struct Vibrate {
        bool enable = {};
        int maxSpeed = {};
        float maxTurnDist = {};
        float maxTurnDelta = {};
    } vibrate;
    struct Speed {
        int bottomLayerMax = {};
        int firstLayerMax = {};
        int firstLayerMaxTravel = {};
        int secondLayerMax = {};
        bool accelerateStart = {};
        int accelerateThreshold = {};
        float startSpeedRatio = {};
        int accelerateDist = {};
        bool decelerateInfillEnd = {};
        float infillEndSpeedRatio = {};
        float infillEndLen = {};
        bool decelerateZExtruder = {};
        float zExtruderIntfcSpeedRatio = {};
    } speed;
    struct Fan {
        // Index into the FanState name table, default 2.
        int state = {};
        float turnOnHeight = {};
        // Index into the FanExtraState name table, default 0.
        int extraState = {};
    } fan;
    struct Delay {
        bool enable = {};
        int decelerateMM2 = {};
        float decelerateRate = {};
        float decelerateDiffRatio = {};
        int delayMM2 = {};
        int maxDelayMsec = {};
    } delay;
    struct Travel {
        bool avoidCrossOutline = {};
        bool minCrossOutlineSpan = {};
        bool traveInsideThinwall = {};
        // Index into the TravelLift name table, default 1.
        int travelLift = {};
        float liftHeight = {};
        float minLiftDist = {};
        bool useCmdG0 = {};
        bool spiralizeLift = {};
    } travel;
    struct Spiralize {
        // When true, clamp overrides shell.count, infill.density and infill.sparseCombineCnt.
        bool vaseMode = {};
        bool spiralizeMode = {};
        int spiralizeStartLayer = {};
        float extraRetractLen = {};
        float extraExtrudeLen = {};
        int extraRetractSpeed = {};
        int extraExtrudeSpeed = {};
    } spiralize;
    struct PreSetExtruder {
        bool enable = {};
        float preLength = {};
    } preSetExtruder;
    struct ExtrusionOfs {
        bool enable = {};
        float ofsLen = {};
        float maxOfsRatio = {};
        int stepCnt = {};
    } extrusionOfs;
    struct WasteExtrude {
        bool enable = {};
        float length = {};
        int speed = {};
        float distModel = {};
        float minDistXy = {};
        float minDistZ = {};
    } wasteExtrude;
    struct WasteWall {
        bool enable = {};
        float length = {};
        int speed = {};
        float posX = {};
        float posY = {};
        float sizeX = {};
        float sizeY = {};
        int maxShellCnt = {};
    } wasteWall;
    struct DittoPrint {
        bool enable = {};
        bool mirror = {};
        float extruderGap = {};
    } dittoPrint;
    struct Voltage {
        int voltageX = {};
        int voltageY = {};
        int voltageZ = {};
        int voltageA = {};
        int voltageB = {};
    } voltage;
    struct Acceleration {
        bool enable = {};
        int accX = {};
        int accY = {};
        int accZ = {};
        int accA = {};
        int accB = {};
    } acceleration;
    struct Svg {
        float baseTime = {};
        int attachLayer = {};
        float attachTime = {};
        int gradualTimeLayer = {};
        float lightIntensity = {};
        float adjustX = {};
        float adjustY = {};
    } svg;
    struct SvgRaft {
        bool enable = {};
        float margin = {};
        float thickness = {};
        bool squareOutline = {};
        bool bevelEdge = {};
        int edgeAngle = {};
        float edgeHeight = {};
        float edgeThickness = {};
    } svgRaft;
    struct SvgInfill {
        bool enable = {};
        int topSolidCnt = {};
        int bottomSolidCnt = {};
        float shellThickness = {};
        float infillThickness = {};
        float density = {};
        float zPrecision = {};
    } svgInfill;
    struct SvgSupportSpace {
        float space = {};
        float tipTopHeight = {};
        int maxSpaceAngle = {};
        float maxSpliceDist = {};
    } svgSupportSpace;
    struct PrepOfs {
        bool enable = {};
        float angle = {};
    } prepOfs;
    struct WaxHexaSup {
        bool enable = {};
        float margin = {};
        float topSolidThickness = {};
        float bottomSolidThickness = {};
        float shellThickness = {};
        float infillThickness = {};
        float density = {};
        float roofGradient = {};
        float zPrecision = {};
    } waxHexaSup;
    struct WaxPostSup {
        bool enable = {};
        float margin = {};
        float topSolidThickness = {};
        float shellThickness = {};
        float postSize = {};
        float postSpace = {};
        float gapRatio = {};
        float gapAngle = {};
        float roofGradient = {};
        float zPrecision = {};
    } waxPostSup;
    struct WaxWallClip {
        bool enable = {};
        float fastRatio = {};
        float clipMargin = {};
    } waxWallClip;
};

// Float rows hold SettingRef's float alternative, Int and Enum rows the int one, and Bool rows the
// bool one. Only Float and Int are clamped, and only Enum is written through a name table.
enum class SettingKind { Float, Int, Bool, Enum };

using SettingRef = std::variant<float& (*)(SlicerConfig&), int& (*)(SlicerConfig&), bool& (*)(SlicerConfig&)>;

// One setting: where it is written ("" section for the top-level block), its kind, default and closed clamp
// range (floats and ints only), the field it lives in and, for enums, its name table.
struct SlicerSetting {
    // The "" top-level section gets no header. Rows of one section must be adjacent, since a
    // header is written whenever this differs from the previous row's.
    std::string_view section;
    std::string_view key;
    SettingKind kind;
    // One double serves every kind and is cast to the field's type on assignment: a bool default
    // is 0 or 1, and an enum default is an index.
    double defaultValue;
    // low and high bound floats and ints inclusively; they are 0 and unused for Bool and Enum
    // rows.
    double low;
    double high;
    // Called with the record to get a reference to this row's field, used both to set defaults and
    // clamp and to read values for writing.
    SettingRef field;
    // SlicerEnum::None for every row that is not an Enum.
    SlicerEnum names;
};

// All settings in the order of the configuration file.
std::span<const SlicerSetting> slicerSettings();
