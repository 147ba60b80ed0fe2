#pragma once

#include "Ref.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {

// A named event with an opaque payload, as sent by `dispatchCustomEvent`.
class EventCustom {
public:
    EventCustom(std::string name, void* userData) : _eventName(std::move(name)), _userData(userData) {}
    const std::string& getEventName() const { return _eventName; }
    void* getUserData() const { return _userData; }

private:
    std::string _eventName;
    void* _userData;
};

// Listener for one custom event name.
class EventListenerCustom : public Ref {
public:
    using Callback = std::function<void(EventCustom*)>;

    static EventListenerCustom* create(const std::string& eventName, Callback callback);

    const std::string& getEventName() const { return _eventName; }
    bool isEnabled() const { return _enabled; }
    void setEnabled(bool enabled) { _enabled = enabled; }

private:
    friend class EventDispatcher;
    EventListenerCustom(std::string eventName, Callback callback);

    std::string _eventName;
    Callback _callback;
    bool _registered = false;
    bool _enabled = true;
};

// Delivers custom events to their listeners on the main thread, lower priority first.
// A listener removed during a dispatch is not called afterwards, even in that dispatch.
class EventDispatcher {
public:
    ~EventDispatcher();

    void addEventListenerWithFixedPriority(EventListenerCustom* listener, int fixedPriority);
    EventListenerCustom* addCustomEventListener(const std::string& eventName, EventListenerCustom::Callback callback);
    void removeEventListener(EventListenerCustom* listener);
    void removeAllEventListeners();
    void dispatchCustomEvent(const std::string& eventName, void* userData = nullptr);

private:
    struct Entry {
        EventListenerCustom* listener;
        int priority;
    };
    std::vector<Entry> _listeners;
};

} // namespace engine
