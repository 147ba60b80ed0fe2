/*
 * Qt application whose notify wraps each event delivery in try/catch. An escaped exception goes to
 * standard error and, through a zero-delay timer, to one message box shown after the failing
 * delivery has unwound. The file-level flag keeps at most one such box pending or open at a time.
 */
#include "app/GuardedApplication.h"

#include "base/LanguageTable.h"
#include "engine/platform/MessageBoxMessages.h"

#include <QTimer>

#include <cstdio>
#include <exception>

namespace {

// True from scheduling until the box returns; errors in that span reach standard error only.
bool messageShown = false;

} // namespace

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool GuardedApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        reportEscapedException(error.what());
    } catch (...) {
        reportEscapedException("an unknown exception");
    }
    // Reached only after a catch, so a failed delivery counts as not handled.
    return false;
}

// Tells the user after the event that failed has been left, so that no dialog runs inside its delivery.
void GuardedApplication::reportEscapedException(const std::string& what)
{
    std::fprintf(stderr, "An action stopped on an unexpected error: %s\n", what.c_str());
    if (messageShown)
        return;
    messageShown = true;
    // A zero delay runs the lambda on a later pass of the event loop, outside the current
    // delivery. The flag is cleared once showMessage returns.
    QTimer::singleShot(0, qApp, [] {
        engine::MessageBoxMessages messages(QApplication::activeWindow(),
                                            [](const std::string& key) { return getText(key); });
        messages.showMessage(getText("TIP_TIP"), getText(ACTION_FAILED_KEY));
        messageShown = false;
    });
}
