#include "app/GuardedApplication.h"

#include "base/LanguageTable.h"
#include "engine/platform/MessageBoxMessages.h"

#include <QTimer>

#include <cstdio>
#include <exception>
#include <utility>

namespace {

bool messageShown = false;

// Tells the user after the event that failed has been left, so that no dialog runs inside its delivery.
void reportToUser(const std::string& what)
{
    std::fprintf(stderr, "An action stopped on an unexpected error: %s\n", what.c_str());
    if (messageShown)
        return;
    messageShown = true;
    QTimer::singleShot(0, qApp, [] {
        engine::MessageBoxMessages messages(QApplication::activeWindow(),
                                            [](const std::string& key) { return getText(key); });
        messages.showMessage(getText("TIP_TIP"), getText(ACTION_FAILED_KEY));
        messageShown = false;
    });
}

GuardedApplication::Report& currentReport()
{
    static GuardedApplication::Report report = reportToUser;
    return report;
}

} // namespace

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool GuardedApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        currentReport()(error.what());
    } catch (...) {
        currentReport()("an unknown exception");
    }
    return false;
}

GuardedApplication::Report GuardedApplication::setReport(Report report)
{
    Report previous = std::exchange(currentReport(), report ? std::move(report) : Report(reportToUser));
    return previous;
}
