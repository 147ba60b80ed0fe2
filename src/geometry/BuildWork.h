#pragma once

#include "base/TaskPool.h"

#include <atomic>

// The mesh work one build of letters may do besides the outline points its budget pays for: the points its
// triangulations take (each hole's seed is tested against every point, so these cost points times holes),
// the points its offsets make times the paths beside each (offsetWork), the vertices its welds take, the
// rings its fillet top stitches and the unions of its support plate. A letter of a text costs some 130,000
// (a bold sans) to 500,000 (a CJK character) units with a fillet top, most of them in its offsets: 500
// letters of a bold sans 67 million, 250 CJK characters 124 million. What passes the limit is mostly outlines with thousands of holes, such as a
// floor plan of thousands of rooms or a plate of hundreds of holes side by side: the hole seeds of its
// triangulations, the offsets and ring stitching of its fillet top. A build with a fillet top is refused before
// it starts when the work its characters surely take passes the limit (LetterBuilder::filletTopWork), and each
// character's share of that is set aside for it.
inline constexpr long long kMaxBuildMeshWork = 150'000'000;

// What is left of that work for one build, shared by the threads the build runs on; it also ends once a flag
// that calls the build off is set. It is the context of the build's tasks (base::TaskContext): put in force
// where the build starts, it reaches every task the build runs, so that the steps deep in a build that cost
// the work charge it without its being passed along.
class BuildWork : public base::TaskContext {
public:
    explicit BuildWork(long long units = kMaxBuildMeshWork, const std::atomic<bool>* cancelled = nullptr);
    // One character's share of a build's work: `reserved` units of the build's, taken from it beforehand
    // (reserve), that the character's charges spend first; what they charge beyond comes out of the build's
    // work left. It ends when the build's work ends.
    BuildWork(BuildWork& build, long long reserved);

    // Sets `units` aside for the shares of the build's characters; false, and ended from then on, when they
    // are not left.
    bool reserve(long long units);
    // Takes `units`; false, and ended from then on, when they are not left or the build was called off.
    bool spend(long long units);
    // Whether `units` are left, taking none; false, and ended from then on, when they are not or the build was
    // called off. A step that pays its parts as they run checks first that it can pay them all.
    bool hasLeft(long long units);
    // Ends the work as spent: the build stops at its next step.
    void runOut();
    // Whether the work ran out or the build was called off; the build then stops at its next step.
    bool ended() const;
    bool cancelled() const;
    // The work charged so far (a share's: by its character), also that of a charge that was refused.
    long long spent() const { return _spent.load(std::memory_order_relaxed); }

    // The work in force on this thread; null outside a build.
    static BuildWork* current();

private:
    bool spendLeft(long long units);

    std::atomic<long long> _left;
    std::atomic<long long> _spent{0};
    std::atomic<bool> _exhausted{false};
    const std::atomic<bool>* _cancelled;
    BuildWork* _build = nullptr;
};

// Charges the work in force on this thread, if any: false when it is spent or called off.
bool chargeBuildWork(long long units);
// Whether the work in force on this thread, if any, has `units` left (BuildWork::hasLeft).
bool buildWorkLeft(long long units);
// Whether the work in force on this thread has ended (spent or called off); false outside a build.
bool buildWorkEnded();
