#pragma once

#include <string>

// What the last update check found; filled on the main thread once both of its downloads succeeded
// (`g_updateAvailable`, in AppDocument, is set with them).
extern std::string g_updatePackageUrl;
extern std::string g_updateIntroUrl;
extern std::string g_updateIntroText;

// Looks for a newer version of the program on the update host (the setting "UPDATE_HOST"): downloads
// "appInfo.txt" and, when it names a newer version, the introduction text in the user's language. Call on
// the main thread; it returns at once, the downloads go on there. A check replaces one still running.
// Failures are logged and show nothing. The result is always 0.
int checkUpdateOnline();
