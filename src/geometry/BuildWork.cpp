#include "geometry/BuildWork.h"

namespace {

thread_local BuildWork* t_current = nullptr;

} // namespace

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

bool BuildWork::ended() const
{
    return _exhausted.load(std::memory_order_relaxed) || cancelled();
}

BuildWork::Scope::Scope(BuildWork* work) : _previous(t_current)
{
    t_current = work;
}

BuildWork::Scope::~Scope()
{
    t_current = _previous;
}

BuildWork* BuildWork::current()
{
    return t_current;
}

bool chargeBuildWork(long long units)
{
    BuildWork* work = BuildWork::current();
    return !work || work->spend(units);
}
