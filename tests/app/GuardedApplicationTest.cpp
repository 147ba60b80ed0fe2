// The application object's guard: an exception that escapes an event handler is reported and goes no
// further; the program goes on.
#include "app/GuardedApplication.h"
#include "support/EscapedExceptions.h"

#include <QEvent>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Throws from its handler of the first two user events it gets. The events are posted: Qt leaves the
// delivery of a posted event cleanly when an exception passes, where an exception passing through the
// delivery of a mouse event leaks Qt's own copies of that event.
class ThrowingReceiver final : public QObject {
public:
    int received = 0;

protected:
    bool event(QEvent* event) override
    {
        if (event->type() != QEvent::User)
            return QObject::event(event);
        ++received;
        if (received == 1)
            throw std::runtime_error("layout \"x\": widget \"y\" is missing");
        if (received == 2)
            throw 42;
        return true;
    }
};

} // namespace

TEST(GuardedApplication, AnExceptionFromAnEventHandlerIsReportedAndTheNextEventsAreDelivered)
{
    ASSERT_NE(dynamic_cast<GuardedApplication*>(QCoreApplication::instance()), nullptr);
    std::vector<std::string> reports;
    testsupport::escapedExceptionReport() = [&reports](const std::string& what) { reports.push_back(what); };
    ThrowingReceiver receiver;
    for (int i = 0; i < 3; ++i)
        QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
    QCoreApplication::sendPostedEvents(&receiver, QEvent::User);
    testsupport::escapedExceptionReport() = nullptr;

    EXPECT_EQ(receiver.received, 3);
    EXPECT_EQ(reports, (std::vector<std::string>{"layout \"x\": widget \"y\" is missing", "an unknown exception"}));
}
