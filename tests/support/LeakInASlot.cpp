// Makes a leak in a slot that the event loop calls, and ends: run with the CI's leak suppressions, for a
// test that LeakSanitizer reports it (a suppression of Qt's whole library would hide it, as the event
// loop's frames are on the allocation's stack).
#include <QCoreApplication>
#include <QTimer>

namespace {

char* volatile lastBlock = nullptr;

// Allocates a block and forgets it.
[[gnu::noinline]] void plantLeakInASlot()
{
    lastBlock = new char[48];
    lastBlock = nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTimer::singleShot(0, &app, [] {
        plantLeakInASlot();
        QCoreApplication::quit();
    });
    return QCoreApplication::exec();
}
