#pragma once

#include <atomic>

// The mesh work one build of letters may do besides the outline points its budget pays for: the points its
// triangulations take (each hole's seed is tested against every point, so these cost points times holes),
// the points its offsets take and the vertices its welds take. A letter of a text costs some 10,000 to 150,000
// units with a fillet top, most of them in its offsets: 500 letters of a bold sans 25 million, 250 CJK
// characters 38 million (bench_long_builds). What passes the limit is mostly the hole seeds of outlines with
// thousands of holes, such as a floor plan of thousands of rooms, refused at its first triangulation.
inline constexpr long long kMaxBuildMeshWork = 150'000'000;

// What is left of that work for one build, shared by the threads the build runs on; it also ends once a flag
// that calls the build off is set. The steps that cost the work charge it through the work in scope on
// their thread (Scope), so that helpers deep in a build need not pass it along.
class BuildWork {
public:
    explicit BuildWork(long long units = kMaxBuildMeshWork, const std::atomic<bool>* cancelled = nullptr);

    // Takes `units`; false, and ended from then on, when they are not left or the build was called off.
    bool spend(long long units);
    // Whether the work ran out or the build was called off; the build then stops at its next step.
    bool ended() const;
    bool cancelled() const { return _cancelled && _cancelled->load(std::memory_order_relaxed); }

    // Makes a work the one charged on the constructing thread until the scope ends (null: none).
    class Scope {
    public:
        explicit Scope(BuildWork* work);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        BuildWork* _previous;
    };
    // The work in scope on this thread; null outside a build.
    static BuildWork* current();

private:
    std::atomic<long long> _left;
    std::atomic<bool> _exhausted{false};
    const std::atomic<bool>* _cancelled;
};

// Charges the work in scope on this thread, if any: false when it is spent or called off.
bool chargeBuildWork(long long units);
