#pragma once

class AppDocument;

namespace testsupport {

// The process-wide design emptied (outlines, letters, sketch, names and flags as a new program run has
// them) and the undo history cleared. The shared test main calls it after every test.
AppDocument& freshDocument();

} // namespace testsupport
