#pragma once

#include <string>

class QWidget;

// Shows an information notice over `host`: a message box with OK only, centred. While a notice is open
// over the same host the next one waits for it to close, so notices are read in the order they came; while a
// question is open the notice waits for its answer. A notice the same as one still open or waiting is not
// shown again.
void showNotice(QWidget* host, const std::string& title, const std::string& content);
