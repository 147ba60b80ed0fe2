#pragma once

#include "editor/DesignView.h"
#include "editor/LetterView.h"
#include "editor/files/CommandWork.h"
#include "engine/math/Color.h"
#include "geometry/LetterModel.h"
#include "geometry/OutlinePaths.h"
#include "geometry/builder/LetterBuilder.h"
#include "geometry/builder/LetterParams.h"

#include <atomic>
#include <string>
#include <vector>

class AppDocument;

namespace engine {
class UserMessages;
} // namespace engine

namespace editor {

class UndoStepRecorder;

// Turns outline groups into letters and names the groups that failed (a failed group's letter may
// still be there when a part of it failed). The build ends early, refused as Cancelled, once
// `*cancelled` is set (null: never).
class LetterFactory {
public:
    virtual ~LetterFactory() = default;
    virtual LetterBuildResult build(const OutlineGroups& groups, std::vector<LetterModel>& letters,
                                    const LetterParams& params, const std::atomic<bool>* cancelled) = 0;
};

// The scene's letter builder as the factory.
class BuilderLetterFactory final : public LetterFactory {
public:
    explicit BuilderLetterFactory(LetterBuilder& builder) : _builder(builder) {}
    LetterBuildResult build(const OutlineGroups& groups, std::vector<LetterModel>& letters,
                            const LetterParams& params, const std::atomic<bool>* cancelled) override;

private:
    LetterBuilder& _builder;
};

// Moves repeated points of the groups apart by up to 0.1 mm (OutlinePointSpreading.h): within a path of at
// least three points the earlier of two equal points (never the first point), then a point of a later path equal to a point
// of an earlier path of the group. True when a point was moved.
bool checkExtrudeOutlines(OutlineGroups& groups);
// The groups with every coordinate times the scale in single precision, truncated toward zero.
OutlineGroups scaleOutlines(const OutlineGroups& groups, float scale);
// The Extrude button: builds one letter per outline group at the outline scale, adds the letters to
// the document and consumes the outlines with one undo step. When no letter comes out of the build the
// outlines, their display and the commands stay and nothing is recorded; so they do when the build's
// budget refuses it, which the user reads as a text too long for one build (with the characters that fit)
// or as outlines too complex to build, and when the build is called off. The build is the command work's
// long part, which the work's cancel flag calls off; the document changes only when it has ended.
class ExtrudeCommand {
public:
    struct Ports {
        AppDocument& document;
        engine::UserMessages& messages;
        DesignView& design;
        LetterView& letters;
        UndoStepRecorder& recorder;
        LetterFactory& factory;
    };

    explicit ExtrudeCommand(Ports ports, engine::Color4B letterColour);

    // How the letters are built from now on; the work must outlive this object.
    void useWork(CommandWork& work) { _work = &work; }

    // `params` as the panel has just collected them. Returns the number of letters added by the time it
    // returns: all of them when the build ran at once, none while it runs in the background.
    std::size_t onButtonExtrude(const LetterParams& params);

private:
    // One build from the outlines as they were when it started.
    struct Build {
        OutlineGroups input;
        LetterParams params;
        std::vector<LetterModel> built;
        LetterBuildResult result;
        std::size_t added = 0;
    };
    // Adds the built letters and consumes the outlines; the number of letters added.
    std::size_t finishBuild(Build& build);
    // Tells why the budget refused the build, naming the fillet top when its work ran out (with the characters
    // of a typed text that fit, or the outlines that fit when some do); nothing when it was called off.
    void reportRefusal(const Build& build, bool typedText);
    void addLetters(std::vector<LetterModel>& built, const LetterParams& params);

    Ports _ports;
    engine::Color4B _letterColour;
    CommandWork* _work;
};

} // namespace editor
