// The application object's guard: an exception that escapes an event handler is reported and goes no
// further; the program goes on.
#include "app/GuardedApplication.h"
#include "support/EscapedExceptions.h"

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

TEST(GuardedApplication, AnExceptionFromAnEventHandlerIsReportedAndTheNextEventsAreDelivered)
{
    ASSERT_NE(dynamic_cast<GuardedApplication*>(QCoreApplication::instance()), nullptr);
    std::vector<std::string> reports;
    testsupport::escapedExceptionReport() = [&reports](const std::string& what) { reports.push_back(what); };
    QPushButton button("Go");
    button.show();
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&clicks] {
        ++clicks;
        if (clicks == 1)
            throw std::runtime_error("layout \"x\": widget \"y\" is missing");
        if (clicks == 2)
            throw 42;
    });
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(&button, Qt::LeftButton);
    testsupport::escapedExceptionReport() = nullptr;

    EXPECT_EQ(clicks, 3);
    EXPECT_EQ(reports, (std::vector<std::string>{"layout \"x\": widget \"y\" is missing", "an unknown exception"}));
}
