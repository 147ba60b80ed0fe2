#include "engine/platform/OpenQuestions.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <deque>

namespace engine {
namespace {

struct WaitingNotice {
    QPointer<QObject> context;
    std::function<void()> show;
};

int& openQuestionCount()
{
    static int count = 0;
    return count;
}

std::deque<WaitingNotice>& waitingNotices()
{
    static std::deque<WaitingNotice> notices;
    return notices;
}

// One at a time: a notice shown may itself wait for the user, and a question opened meanwhile holds the rest.
void showWaitingNotices()
{
    while (!questionOpen() && !waitingNotices().empty()) {
        WaitingNotice notice = std::move(waitingNotices().front());
        waitingNotices().pop_front();
        if (notice.context)
            notice.show();
    }
}

} // namespace

OpenQuestion::OpenQuestion() { ++openQuestionCount(); }

OpenQuestion::~OpenQuestion()
{
    if (--openQuestionCount() == 0 && !waitingNotices().empty())
        QTimer::singleShot(0, [] { showWaitingNotices(); });
}

bool questionOpen() { return openQuestionCount() > 0; }

void afterQuestions(QObject* context, std::function<void()> show)
{
    if (!questionOpen()) {
        show();
        return;
    }
    waitingNotices().push_back({context, std::move(show)});
}

} // namespace engine
