/*
 * Keeps atomic counts of the work units left for a build and for each character's share of it,
 * using relaxed atomics because only the counts matter across threads. A share spends its reserved
 * units first and takes any shortfall from its build through spendLeft. Its ended and cancelled
 * ask the build, so one exhausted flag stops every share. The free functions find the work through
 * the thread's task context, and where there is none they let the step run.
 */
#include "geometry/BuildWork.h"

#include <algorithm>

BuildWork::BuildWork(long long units, const std::atomic<bool>* cancelled) : _left(units), _cancelled(cancelled) {}

BuildWork::BuildWork(BuildWork& build, long long reserved) : _left(reserved), _cancelled(nullptr), _build(&build) {}

bool BuildWork::reserve(long long units)
{
    return spendLeft(units);
}

bool BuildWork::spendLeft(long long units)
{
    // fetch_sub returns the value before the charge: with 5 left and a charge of 8, 5 < 8 sets the
    // flag. The count is left at -3, so every later charge fails as well.
    if (_left.fetch_sub(units, std::memory_order_relaxed) < units) {
        _exhausted.store(true, std::memory_order_relaxed);
        return false;
    }
    return true;
}

bool BuildWork::spend(long long units)
{
    if (ended())
        return false;
    _spent.fetch_add(units, std::memory_order_relaxed);
    if (!_build)
        return spendLeft(units);
    _build->_spent.fetch_add(units, std::memory_order_relaxed);
    // Out of the share first; what the share lacks, out of the build's work.
    const long long before = _left.fetch_sub(units, std::memory_order_relaxed);
    // before can already be negative from earlier overdraws, and the clamp keeps only what the
    // share really covered: with before = 3 and units = 5, 3 come from the share and 2 from the
    // build.
    const long long fromShare = std::clamp(before, 0LL, units);
    return fromShare == units || _build->spendLeft(units - fromShare);
}

bool BuildWork::hasLeft(long long units)
{
    if (ended())
        return false;
    BuildWork& build = _build ? *_build : *this;
    // A share's negative count is read as zero, because spend already took that overdraft from the
    // build.
    const long long left = (_build ? std::max(0LL, _left.load(std::memory_order_relaxed)) : 0LL) +
                           build._left.load(std::memory_order_relaxed);
    if (left < units) {
        build._exhausted.store(true, std::memory_order_relaxed);
        return false;
    }
    return true;
}

void BuildWork::runOut()
{
    (_build ? _build : this)->_exhausted.store(true, std::memory_order_relaxed);
}

bool BuildWork::ended() const
{
    if (_build)
        return _build->ended();
    return _exhausted.load(std::memory_order_relaxed) || cancelled();
}

bool BuildWork::cancelled() const
{
    if (_build)
        return _build->cancelled();
    return _cancelled && _cancelled->load(std::memory_order_relaxed);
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
