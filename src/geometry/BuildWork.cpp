#include "geometry/BuildWork.h"

BuildWork::BuildWork(long long units, const std::atomic<bool>* cancelled) : _left(units), _cancelled(cancelled) {}

bool BuildWork::spend(long long units)
{
    if (ended())
        return false;
    if (_left.fetch_sub(units, std::memory_order_relaxed) < units) {
        _exhausted.store(true, std::memory_order_relaxed);
        return false;
    }
    return true;
}

bool BuildWork::hasLeft(long long units)
{
    if (ended())
        return false;
    if (_left.load(std::memory_order_relaxed) < units) {
        _exhausted.store(true, std::memory_order_relaxed);
        return false;
    }
    return true;
}

bool BuildWork::ended() const
{
    return _exhausted.load(std::memory_order_relaxed) || cancelled();
}

BuildWork* BuildWork::current()
{
    return dynamic_cast<BuildWork*>(base::TaskContext::current());
}

bool chargeBuildWork(long long units)
{
    BuildWork* work = BuildWork::current();
    return !work || work->spend(units);
}

bool buildWorkLeft(long long units)
{
    BuildWork* work = BuildWork::current();
    return !work || work->hasLeft(units);
}

bool buildWorkEnded()
{
    const BuildWork* work = BuildWork::current();
    return work && work->ended();
}
