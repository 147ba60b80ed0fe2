/*
 * Keeps custom-event listeners in a vector sorted by fixed priority and, on dispatch, calls those
 * whose name matches. The dispatcher holds one reference on each registered listener, marked by
 * its _registered flag, and drops it on removal or destruction. Dispatch works over a retained
 * snapshot, so callbacks may add or remove listeners without disturbing the iteration.
 */
#include "EventDispatcher.h"

#include <algorithm>

namespace engine {

EventListenerCustom::EventListenerCustom(std::string eventName, Callback callback)
    : _eventName(std::move(eventName)), _callback(std::move(callback))
{
}

EventListenerCustom* EventListenerCustom::create(const std::string& eventName, Callback callback)
{
    auto* listener = new EventListenerCustom(eventName, std::move(callback));
    // The listener starts in the autorelease pool; the retain in addEventListenerWithFixedPriority
    // keeps it alive after the pool drains.
    listener->autorelease();
    return listener;
}

EventDispatcher::~EventDispatcher() { removeAllEventListeners(); }

void EventDispatcher::addEventListenerWithFixedPriority(EventListenerCustom* listener, int fixedPriority)
{
    // A listener that is already registered is ignored, so adding it twice neither duplicates it
    // nor takes a second reference.
    if (!listener || listener->_registered)
        return;
    listener->retain();
    listener->_registered = true;
    // upper_bound places the listener after others of equal priority, so ties dispatch in
    // insertion order; for example, priorities 1, 1, 5 plus a new 1 give 1, 1, new 1, 5.
    const auto position = std::upper_bound(_listeners.begin(), _listeners.end(), fixedPriority,
                                           [](int priority, const Entry& entry) { return priority < entry.priority; });
    _listeners.insert(position, Entry{listener, fixedPriority});
}

EventListenerCustom* EventDispatcher::addCustomEventListener(const std::string& eventName,
                                                             EventListenerCustom::Callback callback)
{
    EventListenerCustom* listener = EventListenerCustom::create(eventName, std::move(callback));
    addEventListenerWithFixedPriority(listener, 1);
    return listener;
}

void EventDispatcher::removeEventListener(EventListenerCustom* listener)
{
    const auto it = std::find_if(_listeners.begin(), _listeners.end(),
                                 [listener](const Entry& entry) { return entry.listener == listener; });
    if (it == _listeners.end())
        return;
    // Clearing the flag first keeps a dispatch still running over a snapshot that holds this
    // listener from calling it.
    listener->_registered = false;
    _listeners.erase(it);
    listener->release();
}

void EventDispatcher::removeAllEventListeners()
{
    std::vector<Entry> listeners;
    // The member list is emptied before any release, so releases that delete listeners never
    // happen while iterating over _listeners.
    listeners.swap(_listeners);
    for (const Entry& entry : listeners) {
        entry.listener->_registered = false;
        entry.listener->release();
    }
}

void EventDispatcher::dispatchCustomEvent(const std::string& eventName, void* userData)
{
    // Work on a retained snapshot so that callbacks may add or remove listeners.
    std::vector<EventListenerCustom*> snapshot;
    for (const Entry& entry : _listeners)
        if (entry.listener->getEventName() == eventName) {
            entry.listener->retain();
            snapshot.push_back(entry.listener);
        }
    EventCustom event(eventName, userData);
    for (EventListenerCustom* listener : snapshot) {
        // Listeners removed or disabled by an earlier callback in this dispatch are skipped;
        // listeners added during it are not in the snapshot.
        if (listener->_registered && listener->_enabled && listener->_callback)
            listener->_callback(&event);
    }
    for (EventListenerCustom* listener : snapshot)
        listener->release();
}

} // namespace engine
