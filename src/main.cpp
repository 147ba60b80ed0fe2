#include "app/AppDelegate.h"
#include "engine/render/SurfaceFormat.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    engine::setDefaultSurfaceFormat();
    QApplication app(argc, argv);
    QApplication::setApplicationName("Lumarix");
    QApplication::setOrganizationName("Lumarix");
    AppDelegate delegate;
    return delegate.run();
}
