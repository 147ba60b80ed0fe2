/*
 * Checks reference counting with the autorelease pool, and the custom-event dispatcher. A pool
 * drain frees only unretained objects, a listener removed mid-dispatch is skipped, and listeners
 * for a name run in ascending fixed priority. Probe sets a flag when it is destroyed, so tests can
 * see when the pool or a release frees it.
 */
#include "engine/core/EventDispatcher.h"
#include "engine/core/Ref.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

class Probe : public Ref {
public:
    explicit Probe(bool* destroyed) : _destroyed(destroyed) {}
    // The flag is written through a pointer, so it must outlive the Probe.
    ~Probe() override { *_destroyed = true; }

private:
    bool* _destroyed;
};

} // namespace

TEST(RefTest, PoolDrainReleasesAutoreleasedObjectsUnlessRetained)
{
    // Starting from an empty pool means the drain touches only these two objects.
    AutoreleasePool::getInstance().clear();
    bool firstDestroyed = false;
    bool secondDestroyed = false;
    auto* first = new Probe(&firstDestroyed);
    first->autorelease();
    auto* second = new Probe(&secondDestroyed);
    second->autorelease();
    // The extra retain keeps second alive through the drain; the release after it frees the
    // object.
    second->retain();
    AutoreleasePool::getInstance().clear();
    EXPECT_TRUE(firstDestroyed);
    EXPECT_FALSE(secondDestroyed);
    second->release();
    EXPECT_TRUE(secondDestroyed);
}

TEST(EventDispatcherTest, ListenerRemovedDuringDispatchIsNotCalled)
{
    EventDispatcher dispatcher;
    std::vector<std::string> calls;
    EventListenerCustom* second = nullptr;
    dispatcher.addEventListenerWithFixedPriority(EventListenerCustom::create("USER_LOGIN", [&](EventCustom*) {
        calls.push_back("first");
        // second is captured by reference and assigned after this lambda is made. The first
        // listener removes it before its turn comes.
        dispatcher.removeEventListener(second);
    }), 1);
    second = dispatcher.addCustomEventListener("USER_LOGIN", [&](EventCustom*) { calls.push_back("second"); });
    dispatcher.dispatchCustomEvent("USER_LOGIN");
    EXPECT_EQ(calls, std::vector<std::string>{"first"});
    AutoreleasePool::getInstance().clear();
}

TEST(EventDispatcherTest, DeliversPayloadByNameInPriorityOrder)
{
    EventDispatcher dispatcher;
    std::vector<int> order;
    int payload = 42;
    dispatcher.addEventListenerWithFixedPriority(
        EventListenerCustom::create("E", [&](EventCustom* e) { order.push_back(*static_cast<int*>(e->getUserData())); }),
        5);
    dispatcher.addEventListenerWithFixedPriority(EventListenerCustom::create("E", [&](EventCustom*) { order.push_back(1); }), 1);
    dispatcher.addEventListenerWithFixedPriority(EventListenerCustom::create("Other", [&](EventCustom*) { order.push_back(-1); }), 0);
    dispatcher.dispatchCustomEvent("E", &payload);
    // Priority 1 runs before 5, the payload 42 arrives as user data, and the listener for Other
    // never runs.
    EXPECT_EQ(order, (std::vector<int>{1, 42}));
    AutoreleasePool::getInstance().clear();
}
