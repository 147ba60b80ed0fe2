#pragma once

#include <string>

// Writes a one-entry zip archive of `filePath` at `zipPath` (deflate level 9), with traditional zip
// encryption when `password` is given. The entry is named after the file's name. The archive is written
// to a temporary file beside it and moved into place only on success, so a failure leaves an earlier
// archive untouched. True only when the whole entry was written.
bool zipSingleFile(const std::string& filePath, const std::string& zipPath, const char* password);
