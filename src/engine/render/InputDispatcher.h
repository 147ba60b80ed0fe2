#pragma once

#include "InputEvents.h"

#include <map>
#include <vector>

namespace engine {

class Node;

// Delivers a view's touches, mouse and key events to listeners. Listeners tied to a node (scene-graph
// priority) come first, front-most node first (the node drawn last); then those with a fixed priority,
// lower first. A node that is hidden, or not in the view's tree, gets nothing.
class InputDispatcher {
public:
    explicit InputDispatcher(Node* root) : _root(root) {}
    ~InputDispatcher();
    InputDispatcher(const InputDispatcher&) = delete;
    InputDispatcher& operator=(const InputDispatcher&) = delete;

    void addEventListenerWithSceneGraphPriority(Ref* listener, Node* node);
    void addEventListenerWithFixedPriority(Ref* listener, int priority);
    void removeEventListener(Ref* listener);
    void removeEventListenersForTarget(Node* node);
    // A node is going away: every view's dispatcher drops its listeners.
    static void forgetNodeEverywhere(Node* node);

    void touchBegan(int id, const Vec2& location);
    void touchMoved(int id, const Vec2& location);
    void touchEnded(int id, const Vec2& location);
    void touchCancelled(int id);
    void mouse(EventMouse& event);
    void key(EventKeyboard::KeyCode code, bool pressed);

private:
    struct Entry {
        Ref* listener;
        Node* node; // null for a fixed priority
        int priority;
        unsigned long order;
    };
    struct ActiveTouch {
        Touch* touch;
        std::vector<Ref*> owners;
    };

    // The listeners of one kind in delivery order.
    template <typename Listener>
    std::vector<Listener*> ordered() const;
    void finishTouch(int id, const Vec2* location, bool cancelled);

    Node* _root;
    std::vector<Entry> _entries;
    std::map<int, ActiveTouch> _touches;
    unsigned long _nextOrder = 0;
};

} // namespace engine
