#pragma once

#include <QApplication>

#include <string>

// Language key of the message that an action stopped on an unexpected error.
inline constexpr const char* ACTION_FAILED_KEY = "ACTION_FAILED";

// The program's application object. An exception that escapes an event handler stops at that event's
// delivery instead of ending the program: it is reported, the event counts as not handled, and the
// program and its document go on as the handler left them.
class GuardedApplication : public QApplication {
public:
    GuardedApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

protected:
    // What is done with an escaped exception, given its description: the description on standard error
    // and, once the event loop is free again, a message to the user (one at a time).
    virtual void reportEscapedException(const std::string& what);
};
