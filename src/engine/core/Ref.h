#pragma once

#include <cstddef>
#include <vector>

namespace engine {

// Intrusive reference count with the engine's create/init pattern: an object starts with one reference,
// `autorelease` hands that reference to the pool, which releases it when the frame ends.
class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain();
    void release();
    Ref* autorelease();

protected:
    Ref() = default;

private:
    unsigned int _referenceCount = 1;
};

// Objects handed over by `autorelease`, released together when the pool is drained (once a frame).
class AutoreleasePool {
public:
    static AutoreleasePool& getInstance();

    void addObject(Ref* object) { _objects.push_back(object); }
    bool contains(const Ref* object) const;
    void clear();
    std::size_t size() const { return _objects.size(); }

private:
    std::vector<Ref*> _objects;
};

// Sets a retained pointer member: retains the new object, releases the old one.
template <typename T>
void safeAssign(T*& member, T* value)
{
    if (member == value)
        return;
    if (value)
        value->retain();
    if (member)
        member->release();
    member = value;
}

} // namespace engine
