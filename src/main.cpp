#include "engine/render/SurfaceFormat.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[])
{
    engine::setDefaultSurfaceFormat();
    QApplication app(argc, argv);
    QApplication::setApplicationName("Lumarix");
    QApplication::setOrganizationName("Lumarix");

    QMainWindow window;
    window.setWindowTitle("Lumarix");
    window.setFixedSize(1920, 1080);
    window.show();
    return QApplication::exec();
}
