#pragma once

#include <functional>

class QObject;

namespace engine {

// A question waiting for the user's answer, open from its construction to its destruction. While any is
// open, notices wait (afterQuestions), so that none is shown over a question.
class OpenQuestion {
public:
    OpenQuestion();
    ~OpenQuestion();
    OpenQuestion(const OpenQuestion&) = delete;
    OpenQuestion& operator=(const OpenQuestion&) = delete;
};

bool questionOpen();

// Runs show at once when no question is open. Otherwise show waits until the last open question has closed
// and then runs from the event loop, in the order the notices came, and only if context still exists.
void afterQuestions(QObject* context, std::function<void()> show);

} // namespace engine
