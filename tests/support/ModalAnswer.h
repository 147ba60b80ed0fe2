#pragma once

#include <QApplication>
#include <QObject>
#include <QTimer>

#include <functional>

namespace testsupport {

// Runs `answer` on the modal dialog of type T once it is shown; counts the dialogs met that way.
template <typename T>
class ModalAnswer {
public:
    explicit ModalAnswer(std::function<void(T*)> answer) : _answer(std::move(answer))
    {
        _timer.setInterval(10);
        QObject::connect(&_timer, &QTimer::timeout, [this] {
            if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
                ++met;
                _answer(dialog);
            }
        });
        _timer.start();
    }

    int met = 0;

private:
    std::function<void(T*)> _answer;
    QTimer _timer;
};

} // namespace testsupport
