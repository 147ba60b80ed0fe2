/*
 * Names and writes the password-protected .gmz archive of a job file, using the stored password or
 * the built-in one.
 */
#include "print/job/GmzExport.h"

#include "base/StringFunctions.h"
#include "base/ZipWriter.h"

namespace print {

namespace {

constexpr const char* kDefaultGmzPassword = "Lmx7#qR2w@";
constexpr const char* kGmzExtension = ".gmz";

} // namespace

std::string gmzExportPassword(PreferenceStore& store)
{
    const std::string stored = store.getString(kGmzPasswordKey, "");
    return stored.empty() ? kDefaultGmzPassword : stored;
}

// Appends "mz", so "part.g" becomes "part.gmz".
std::string defaultGmzName(const std::string& jobFileName) { return jobFileName + "mz"; }

std::string gmzArchivePath(const std::string& chosenPath)
{
    // The check ignores case: "Job.GMZ" stays as it is, while "job" becomes "job.gmz".
    return toLower(chosenPath).ends_with(kGmzExtension) ? chosenPath : chosenPath + kGmzExtension;
}

bool exportGmz(const std::string& jobFilePath, const std::string& chosenPath, const std::string& password)
{
    return zipSingleFile(jobFilePath, gmzArchivePath(chosenPath), password.c_str());
}

} // namespace print
