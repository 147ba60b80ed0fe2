#pragma once

// A drawing whose import reads on for as long as a test needs.
#include <atomic>
#include <chrono>
#include <csignal>
#include <stdexcept>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {

// An NC drawing on a named pipe that a thread of its own feeds a line at a time, until the reader goes away
// or a minute has passed: its import reads on for as long.
class TricklingDrawing {
public:
    explicit TricklingDrawing(std::string path) : _path(std::move(path))
    {
        if (mkfifo(_path.c_str(), 0600) != 0)
            throw std::runtime_error("cannot make the pipe " + _path);
        std::signal(SIGPIPE, SIG_IGN); // the writer finds out that the reader has gone
        _writer = std::thread([this] { trickle(); });
    }
    ~TricklingDrawing()
    {
        _stop = true;
        _writer.join();
    }
    TricklingDrawing(const TricklingDrawing&) = delete;
    TricklingDrawing& operator=(const TricklingDrawing&) = delete;

    const std::string& path() const { return _path; }
    // Waits until `lines` lines have gone to a reader; false when they have not within half a minute.
    bool waitUntilRead(int lines) const
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (_lines < lines && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return _lines >= lines;
    }
    // Waits until the writer has seen the reader close the pipe (its next line, 2 ms on); false when it
    // has not while the drawing trickles on (a guard against a hang: the trickle ends after a minute).
    bool waitUntilClosed() const
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!_closed && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return _closed;
    }

private:
    void trickle()
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        int pipe = -1;
        while (pipe < 0 && !_stop && std::chrono::steady_clock::now() < end) {
            pipe = ::open(_path.c_str(), O_WRONLY | O_NONBLOCK);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (pipe < 0)
            return;
        fcntl(pipe, F_SETFL, 0);
        const std::string start = "T2\nG0 X0 Y0\n";
        bool open = ::write(pipe, start.data(), start.size()) > 0;
        for (int i = 1; open && !_stop && std::chrono::steady_clock::now() < end; ++i) {
            const std::string line = "G1 X" + std::to_string(i % 100) + " Y" + std::to_string(i % 7) + "\n";
            open = ::write(pipe, line.data(), line.size()) > 0;
            ++_lines;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        _closed = !open;
        ::close(pipe);
    }

    std::string _path;
    std::atomic<bool> _stop{false};
    std::atomic<int> _lines{0};
    std::atomic<bool> _closed{false};
    std::thread _writer;
};

} // namespace testsupport
