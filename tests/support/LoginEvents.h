/*
 * Subscribes to the login and logout custom events on the director's dispatcher when built,
 * appending each event's name and a copy of its LoginEventData to `events` in arrival order, and
 * unsubscribes when destroyed.
 */
#pragma once

#include "cloud/UserLogin.h"
#include "engine/core/Director.h"
#include "engine/core/Ref.h"

#include <string>
#include <vector>

namespace cloudtest {

// Records the "USER_LOGIN" and "USER_LOGOUT" events while it lives.
class LoginEvents {
public:
    struct Event {
        std::string name;
        cloud::LoginEventData data;
    };

    LoginEvents()
    {
        for (const char* name : {cloud::EVENT_USER_LOGIN, cloud::EVENT_USER_LOGOUT})
            _listeners.push_back(dispatcher()->addCustomEventListener(name, [this, name](engine::EventCustom* event) {
                // The user data is taken to be a LoginEventData; dereferencing copies it, so the
                // record outlives the event.
                events.push_back({name, *static_cast<cloud::LoginEventData*>(event->getUserData())});
            }));
    }
    ~LoginEvents()
    {
        for (engine::EventListenerCustom* listener : _listeners)
            dispatcher()->removeEventListener(listener);
        engine::AutoreleasePool::getInstance().clear();
    }
    // Not copyable: each listener captures `this`, so a copy would leave listeners writing into
    // the original.
    LoginEvents(const LoginEvents&) = delete;
    LoginEvents& operator=(const LoginEvents&) = delete;

    std::vector<Event> events;

private:
    static engine::EventDispatcher* dispatcher() { return engine::Director::getInstance()->getEventDispatcher(); }

    std::vector<engine::EventListenerCustom*> _listeners;
};

} // namespace cloudtest
