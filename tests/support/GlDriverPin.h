#pragma once

// Keeps the GL driver loaded until the process ends. Mesa unloads its driver when the last display
// connection closes, before LeakSanitizer's check at exit: what the driver itself allocated and kept then
// lies in no module, LeakSanitizer cannot name it, and the suppression of GL drivers cannot match it.
#include <QOffscreenSurface>
#include <QOpenGLContext>

#include <dlfcn.h>
#include <link.h>

#include <string>
#include <vector>

namespace testsupport {

inline void keepGlDriverLoaded()
{
    QOffscreenSurface surface;
    surface.create();
    QOpenGLContext context;
    if (!context.create() || !context.makeCurrent(&surface))
        return;
    std::vector<std::string> drivers;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* found) {
            const std::string name = info->dlpi_name ? info->dlpi_name : "";
            if (name.find("/dri/") != std::string::npos)
                static_cast<std::vector<std::string>*>(found)->push_back(name);
            return 0;
        },
        &drivers);
    for (const std::string& driver : drivers)
        dlopen(driver.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
    context.doneCurrent();
}

} // namespace testsupport
