#pragma once

#include "app/AppDocument.h"

#include <cstdint>
#include <vector>

namespace testsupport {

// A project file as an earlier program version wrote it: the rows that version did not have are left
// out. Written apart from the program's own writer, so version 1011 checks that writer too.
std::vector<uint8_t> writeProjectVersion(const AppDocument& document, int32_t version);

} // namespace testsupport
