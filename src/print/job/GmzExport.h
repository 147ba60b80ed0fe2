#pragma once

#include "print/params/PrintPreferences.h"

#include <string>

namespace print {

// The setting that holds the job archive's password. Traditional zip encryption only keeps casual readers
// out; the password is a setting so that an installation can choose its own.
inline constexpr const char* kGmzPasswordKey = "GMZ_EXPORT_PASSWORD";

// The stored password, or the built-in one when none (or an empty one) is stored.
std::string gmzExportPassword(PreferenceStore& store);
// The name offered to save the archive: the job file name ("….g") completed to "….gmz".
std::string defaultGmzName(const std::string& jobFileName);
// The chosen path, with ".gmz" appended unless it already ends so (in any case).
std::string gmzArchivePath(const std::string& chosenPath);
// Zips the job file into a one-entry archive at gmzArchivePath(chosenPath), encrypted with the password.
bool exportGmz(const std::string& jobFilePath, const std::string& chosenPath, const std::string& password);

} // namespace print
