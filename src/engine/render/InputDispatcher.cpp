/*
 * Routes touch, mouse and keyboard input to listeners that are registered against a node or with a
 * fixed priority, holding a reference on each listener while it is registered. For each dispatch,
 * node listeners are ranked front-most node first, by the tree's current draw order, and come
 * before fixed-priority listeners. A touch is offered in that order on `touchBegan`, and the
 * listeners that claim it become its owners and alone receive its moves, end or cancellation.
 * Handlers may add or remove listeners or restart touches, so dispatch loops work on copies, hold
 * extra references and check membership again before each call. A process-wide registry lets
 * `forgetNodeEverywhere` remove a node's listeners from every dispatcher.
 */
#include "InputDispatcher.h"

#include "Node.h"

#include <algorithm>
#include <set>
#include <unordered_map>

namespace engine {

namespace {

// Holds dispatchers that have added a listener; the destructor takes them out.
std::set<InputDispatcher*>& liveDispatchers()
{
    static std::set<InputDispatcher*> dispatchers;
    return dispatchers;
}

// Draw order of the visible nodes under `node`, as `Node::visit` draws them.
void numberInDrawOrder(const Node* node, std::unordered_map<const Node*, int>& numbers)
{
    // An invisible node hides its whole subtree, so listeners on any node in it are skipped.
    if (!node->isVisible())
        return;
    std::vector<Node*> children = node->getChildren();
    // The stable sort keeps insertion order among children of equal Z order.
    std::stable_sort(children.begin(), children.end(),
                     [](const Node* a, const Node* b) { return a->getLocalZOrder() < b->getLocalZOrder(); });
    std::size_t i = 0;
    // Children with negative Z order are numbered before their parent and the rest after; with
    // leaf children at Z -1, 0 and 2, they get 0, 2 and 3 and the parent gets 1.
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
        numberInDrawOrder(children[i], numbers);
    // The size is read before insertion, so numbers run 0, 1, 2 in visiting order.
    numbers.emplace(node, static_cast<int>(numbers.size()));
    for (; i < children.size(); ++i)
        numberInDrawOrder(children[i], numbers);
}

template <typename T>
T* retained(T* object)
{
    // The caller owns the extra reference and must release it.
    object->retain();
    return object;
}

} // namespace

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create()
{
    auto* listener = new EventListenerTouchOneByOne();
    listener->autorelease();
    return listener;
}

EventListenerMouse* EventListenerMouse::create()
{
    auto* listener = new EventListenerMouse();
    listener->autorelease();
    return listener;
}

EventListenerKeyboard* EventListenerKeyboard::create()
{
    auto* listener = new EventListenerKeyboard();
    listener->autorelease();
    return listener;
}

InputDispatcher::~InputDispatcher()
{
    liveDispatchers().erase(this);
    for (auto& [id, active] : _touches)
        active.touch->release();
    for (Entry& entry : _entries)
        entry.listener->release();
}

void InputDispatcher::forgetNodeEverywhere(Node* node)
{
    for (InputDispatcher* dispatcher : liveDispatchers())
        dispatcher->removeEventListenersForTarget(node);
}

void InputDispatcher::addEventListenerWithSceneGraphPriority(Ref* listener, Node* node)
{
    if (!listener || !node)
        return;
    liveDispatchers().insert(this);
    // Node listeners get priority 0 and every entry a rising sequence number; adding the same
    // listener twice gives two entries.
    _entries.push_back({retained(listener), node, 0, _nextOrder++});
}

void InputDispatcher::addEventListenerWithFixedPriority(Ref* listener, int priority)
{
    if (!listener)
        return;
    liveDispatchers().insert(this);
    _entries.push_back({retained(listener), nullptr, priority, _nextOrder++});
}

void InputDispatcher::removeEventListener(Ref* listener)
{
    // Only the first matching entry is removed, and its one reference is released.
    const auto found = std::find_if(_entries.begin(), _entries.end(), [&](const Entry& e) { return e.listener == listener; });
    if (found == _entries.end())
        return;
    _entries.erase(found);
    // The listener also stops owning active touches, so it gets no later move, end or
    // cancellation.
    for (auto& [id, active] : _touches)
        std::erase(active.owners, listener);
    listener->release();
}

void InputDispatcher::removeEventListenersForTarget(Node* node)
{
    // Matches are collected first because `removeEventListener` erases from `_entries`.
    std::vector<Ref*> removed;
    for (const Entry& entry : _entries)
        if (entry.node == node)
            removed.push_back(entry.listener);
    for (Ref* listener : removed)
        removeEventListener(listener);
}

template <typename Listener>
std::vector<Listener*> InputDispatcher::ordered() const
{
    std::unordered_map<const Node*, int> numbers;
    numberInDrawOrder(_root, numbers);
    std::vector<const Entry*> picked;
    for (const Entry& entry : _entries) {
        auto* listener = dynamic_cast<Listener*>(entry.listener);
        if (!listener || !listener->isEnabled())
            continue;
        // A node missing from the numbers is invisible or not under the root; listeners without a
        // node are always kept.
        if (entry.node && !numbers.contains(entry.node))
            continue;
        picked.push_back(&entry);
    }
    std::stable_sort(picked.begin(), picked.end(), [&](const Entry* a, const Entry* b) {
        if ((a->node != nullptr) != (b->node != nullptr))
            return a->node != nullptr;
        if (a->node)
            return numbers.at(a->node) != numbers.at(b->node) ? numbers.at(a->node) > numbers.at(b->node)
                                                              : a->order > b->order;
        // Fixed-priority listeners run from the lowest priority up.
        return a->priority < b->priority;
    });
    std::vector<Listener*> result;
    for (const Entry* entry : picked)
        result.push_back(retained(static_cast<Listener*>(entry->listener)));
    return result;
}

void InputDispatcher::touchBegan(int id, const Vec2& location)
{
    // A reused id first cancels the earlier touch with that id.
    touchCancelled(id);
    Touch* touch = new Touch(id, location);
    ActiveTouch& active = _touches[id];
    active.touch = touch;
    EventTouch event;
    const auto listeners = ordered<EventListenerTouchOneByOne>();
    bool swallowed = false;
    for (EventListenerTouchOneByOne* listener : listeners) {
        if (swallowed)
            break;
        // A handler called earlier may have removed this listener.
        const bool stillListed = std::any_of(_entries.begin(), _entries.end(),
                                             [&](const Entry& e) { return e.listener == listener; });
        if (!stillListed || !listener->onTouchBegan || !listener->onTouchBegan(touch, &event))
            continue;
        const auto found = _touches.find(id);
        // A handler that ended or restarted this id stops the offer.
        if (found == _touches.end() || found->second.touch != touch)
            break;
        found->second.owners.push_back(listener);
        // A swallowing claimant or a stopped event ends the offer; other claimants share the
        // touch.
        swallowed = listener->isSwallowTouches() || event.isStopped();
    }
    for (EventListenerTouchOneByOne* listener : listeners)
        listener->release();
}

void InputDispatcher::touchMoved(int id, const Vec2& location)
{
    const auto found = _touches.find(id);
    if (found == _touches.end())
        return;
    // The touch is retained in case a handler ends it mid-loop.
    Touch* touch = retained(found->second.touch);
    touch->moveTo(location);
    const std::vector<Ref*> owners = found->second.owners;
    EventTouch event;
    for (Ref* owner : owners) {
        auto* listener = static_cast<EventListenerTouchOneByOne*>(owner);
        // An owner removed by an earlier handler is skipped.
        const auto again = _touches.find(id);
        if (again == _touches.end() || std::find(again->second.owners.begin(), again->second.owners.end(), owner)
                                           == again->second.owners.end())
            continue;
        listener->retain();
        if (listener->onTouchMoved)
            listener->onTouchMoved(touch, &event);
        const bool stop = listener->isSwallowTouches() || event.isStopped();
        listener->release();
        if (stop)
            break;
    }
    touch->release();
}

void InputDispatcher::touchEnded(int id, const Vec2& location) { finishTouch(id, &location, false); }

void InputDispatcher::touchCancelled(int id) { finishTouch(id, nullptr, true); }

void InputDispatcher::finishTouch(int id, const Vec2* location, bool cancelled)
{
    const auto found = _touches.find(id);
    if (found == _touches.end())
        return;
    Touch* touch = found->second.touch;
    std::vector<Ref*> owners = found->second.owners;
    // The record is erased before handlers run, so a handler starting a new touch with this id
    // gets a fresh record.
    _touches.erase(found);
    if (location)
        touch->moveTo(*location);
    // The owners are retained so that removing them in a handler does not free them mid-loop.
    for (Ref* owner : owners)
        owner->retain();
    EventTouch event;
    for (Ref* owner : owners) {
        auto* listener = static_cast<EventListenerTouchOneByOne*>(owner);
        const bool stillListed = std::any_of(_entries.begin(), _entries.end(),
                                             [&](const Entry& e) { return e.listener == owner; });
        if (!stillListed)
            continue;
        const auto& handler = cancelled ? listener->onTouchCancelled : listener->onTouchEnded;
        if (handler)
            handler(touch, &event);
        if (listener->isSwallowTouches() || event.isStopped())
            break;
    }
    for (Ref* owner : owners)
        owner->release();
    // Gives back the reference from `touchBegan`.
    touch->release();
}

void InputDispatcher::mouse(EventMouse& event)
{
    const auto listeners = ordered<EventListenerMouse>();
    for (EventListenerMouse* listener : listeners) {
        // One event object is shared across listeners, so once a handler stops it the rest get
        // nothing.
        if (event.isStopped())
            break;
        switch (event.getMouseEventType()) {
        case EventMouse::MouseEventType::MOUSE_DOWN:
            if (listener->onMouseDown)
                listener->onMouseDown(&event);
            break;
        case EventMouse::MouseEventType::MOUSE_UP:
            if (listener->onMouseUp)
                listener->onMouseUp(&event);
            break;
        case EventMouse::MouseEventType::MOUSE_MOVE:
            if (listener->onMouseMove)
                listener->onMouseMove(&event);
            break;
        case EventMouse::MouseEventType::MOUSE_SCROLL:
            if (listener->onMouseScroll)
                listener->onMouseScroll(&event);
            break;
        }
    }
    for (EventListenerMouse* listener : listeners)
        listener->release();
}

void InputDispatcher::key(EventKeyboard::KeyCode code, bool pressed)
{
    EventKeyboard event;
    const auto listeners = ordered<EventListenerKeyboard>();
    for (EventListenerKeyboard* listener : listeners) {
        if (event.isStopped())
            break;
        // Presses and releases take the same path; `pressed` picks the handler.
        const auto& handler = pressed ? listener->onKeyPressed : listener->onKeyReleased;
        if (handler)
            handler(code, &event);
    }
    for (EventListenerKeyboard* listener : listeners)
        listener->release();
}

} // namespace engine
