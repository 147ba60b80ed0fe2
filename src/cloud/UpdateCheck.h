#pragma once

#include <string>

// Sent once the update check has found a newer version and downloaded its introduction (no payload).
inline constexpr const char* EVENT_UPDATE_AVAILABLE = "UPDATE_AVAILABLE";

// What the last update check found; filled on the main thread once both of its downloads succeeded
// (`g_updateAvailable`, in AppDocument, is set with them).
extern std::string g_updatePackageUrl;
extern std::string g_updateIntroUrl;
extern std::string g_updateIntroText;
// The introduction was longer than the download takes: `g_updateIntroText` is its start.
extern bool g_updateIntroCut;
// The update dialog has been shown this run.
extern bool g_updateDialogShown;

// Looks for a newer version of the program on the update host (the setting "UPDATE_HOST"): downloads
// "appInfo.txt" and, when it names a newer version, the introduction text in the user's language. Call on
// the main thread; it returns at once, the downloads go on there. A check replaces one still running.
// Failures are logged and show nothing. The result is always 0.
int checkUpdateOnline();

// True when an update was found and its dialog has not been shown this run; clears the update flag and
// sets `g_updateDialogShown`, so the dialog shows once per run at most.
bool takeUpdateToShow();
