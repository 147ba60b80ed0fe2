/*
 * Intrusive reference counting with deferred release: autorelease hands one reference to a
 * process-wide pool, which the director drains at the end of each frame.
 */
#include "Ref.h"

#include <algorithm>
#include <cassert>

namespace engine {

Ref::~Ref() = default;

void Ref::retain()
{
    // Touching an object whose count already reached zero trips these asserts in debug builds.
    assert(_referenceCount > 0);
    ++_referenceCount;
}

void Ref::release()
{
    assert(_referenceCount > 0);
    if (--_referenceCount == 0)
        delete this;
}

Ref* Ref::autorelease()
{
    AutoreleasePool::getInstance().addObject(this);
    return this;
}

AutoreleasePool& AutoreleasePool::getInstance()
{
    static AutoreleasePool pool;
    return pool;
}

bool AutoreleasePool::contains(const Ref* object) const
{
    return std::find(_objects.begin(), _objects.end(), object) != _objects.end();
}

void AutoreleasePool::clear()
{
    // Releasing may autorelease further objects; those wait for the next drain.
    std::vector<Ref*> objects;
    // Swapping first means that objects autoreleased during these releases land in the fresh list,
    // not in the one being iterated.
    objects.swap(_objects);
    for (Ref* object : objects)
        object->release();
}

} // namespace engine
