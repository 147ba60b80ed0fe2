#include "SlicerProcess.h"

#include <algorithm>
#include <charconv>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <spawn.h>
#include <string_view>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

extern char** environ;

namespace {

constexpr int kPollWaitMs = 30;
constexpr int kReadAttempts = 10;
constexpr int kReadWaitMs = 100;
constexpr int kTerminateGraceMs = 2000;
constexpr size_t kReadSize = 4095;
// A line longer than this is cut; the rest of it is dropped.
constexpr size_t kMaxLine = 4096;
// What is read from the pipe after the child's exit, at most.
constexpr size_t kRestBudget = 1 << 20;
constexpr std::string_view kProgressMarker = "progress:";
constexpr std::string_view kFinishedText = "export finished";
constexpr std::string_view kErrorMarker = "error:";
constexpr std::string_view kWarningMarker = "warning:";

// The number at the start of `text`, or 0 when there is none.
float leadingNumber(std::string_view text)
{
    float value = 0.0f;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() ? value : 0.0f;
}

// A descriptor that becomes readable when `pid` ends, or -1 where the kernel has none (ENOSYS).
// Called through syscall(): some C library headers declare pidfd_open without C linkage.
int openProcessDescriptor(pid_t pid)
{
#ifdef SYS_pidfd_open
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
#else
    (void)pid;
    return -1;
#endif
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The line as one line of plain text: control characters become blanks, blanks at the ends go, and the
// text is cut to `limit` bytes without splitting a UTF-8 character.
std::string plainLine(std::string_view line, size_t limit)
{
    std::string text;
    for (char c : line)
        text += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? ' ' : c;
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    text = text.substr(first, text.find_last_not_of(' ') - first + 1);
    if (text.size() > limit) {
        size_t cut = limit;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
            --cut;
        text.resize(cut);
    }
    return text;
}

} // namespace

SlicerProcess::~SlicerProcess()
{
    if (_pid > 0)
        terminate();
    releaseHandles();
}

std::string SlicerProcess::defaultProgram()
{
    std::error_code error;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string("rarorara") : (exe.parent_path() / "rarorara").string();
}

bool SlicerProcess::start(const std::string& program, const std::vector<std::string>& arguments)
{
    if (_pid > 0)
        return false;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return false;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);

    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    if (argv.empty())
        argv.push_back(const_cast<char*>(program.c_str()));
    argv.push_back(nullptr);

    pid_t child = -1;
    const int status = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]); // only the child writes; its exit then ends the stream
    if (status != 0) {
        close(fds[0]);
        return false;
    }
    _pid = child;
    _readFd = fds[0];
    _pidFd = _exitWatch == ExitWatch::ProcessDescriptor ? openProcessDescriptor(child) : -1;
    _exitCode = -1;
    _pending.clear();
    _message.clear();
    _messageIsError = false;
    _warnings.clear();
    return true;
}

bool SlicerProcess::waitForExitEvent(int timeoutMs)
{
    if (_pidFd >= 0) {
        pollfd event{_pidFd, POLLIN, 0};
        return ::poll(&event, 1, timeoutMs) > 0;
    }
    // Without a process descriptor (older kernels): look in small steps, leaving the child unreaped.
    for (int waited = 0;; waited += 5) {
        siginfo_t info{};
        if (waitid(P_PID, static_cast<id_t>(_pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == _pid)
            return true;
        if (waited >= timeoutMs)
            return false;
        usleep(5000);
    }
}

void SlicerProcess::reap(int options)
{
    int status = 0;
    if (waitpid(_pid, &status, options) == _pid)
        _exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int SlicerProcess::poll()
{
    if (_pid <= 0)
        return -1;
    return waitForExit(kPollWaitMs) ? 0 : 1;
}

bool SlicerProcess::waitForExit(int timeoutMs)
{
    if (_pid <= 0)
        return true;
    if (!waitForExitEvent(timeoutMs))
        return false;
    readRest();
    reap(0);
    releaseHandles();
    return true;
}

void SlicerProcess::terminate()
{
    if (_pid <= 0)
        return;
    kill(_pid, SIGTERM);
    if (!waitForExitEvent(kTerminateGraceMs))
        kill(_pid, SIGKILL);
    reap(0);
    releaseHandles();
}

void SlicerProcess::releaseHandles()
{
    if (_readFd >= 0)
        close(_readFd);
    if (_pidFd >= 0)
        close(_pidFd);
    _readFd = -1;
    _pidFd = -1;
    _pid = -1;
}

bool SlicerProcess::readProgress(float& value)
{
    if (_readFd < 0)
        return false;
    pollfd event{_readFd, POLLIN, 0};
    for (int attempt = 0; attempt < kReadAttempts; ++attempt) {
        const int ready = ::poll(&event, 1, kReadWaitMs);
        if (ready < 0)
            return false;
        if (ready == 0)
            continue;
        char buffer[kReadSize];
        const ssize_t count = read(_readFd, buffer, sizeof(buffer));
        if (count <= 0)
            return false; // end of stream or a failed read: poll() tells about the exit
        LineScan scan;
        takeOutput(buffer, static_cast<size_t>(count), scan);
        if (scan.progress)
            value = scan.value;
        else if (scan.finished)
            value = 100.0f;
        return scan.progress || scan.finished;
    }
    return false;
}

// The child has ended: what it wrote last (often why it failed) is still on the pipe. Read without waiting,
// up to a budget, in case something the child left behind keeps the pipe open; a last line without its
// line end counts at the end of the stream.
void SlicerProcess::readRest()
{
    if (_readFd < 0)
        return;
    LineScan ignored;
    pollfd event{_readFd, POLLIN, 0};
    for (size_t taken = 0; taken < kRestBudget && ::poll(&event, 1, 0) > 0;) {
        char buffer[kReadSize];
        const ssize_t count = read(_readFd, buffer, sizeof(buffer));
        if (count <= 0) {
            if (!_pending.empty())
                takeLine(std::exchange(_pending, {}), ignored);
            return;
        }
        takeOutput(buffer, static_cast<size_t>(count), ignored);
        taken += static_cast<size_t>(count);
    }
}

// Splits the bytes into lines; the bytes after the last line end wait for the next read.
void SlicerProcess::takeOutput(const char* bytes, size_t count, LineScan& scan)
{
    const std::string_view text(bytes, count);
    for (size_t start = 0; start < text.size();) {
        const size_t end = text.find('\n', start);
        const std::string_view part = text.substr(start, end == std::string_view::npos ? end : end - start);
        _pending.append(part.substr(0, kMaxLine - std::min(kMaxLine, _pending.size())));
        if (end == std::string_view::npos)
            return;
        takeLine(std::exchange(_pending, {}), scan);
        start = end + 1;
    }
}

// A line is told by its leading word alone (blanks before it aside): a progress line, the finished text, an
// error or a warning; words further on (a folder's name in a reason) never decide. The last progress line
// counts, else "export finished"; any other line may be the slicer's message.
void SlicerProcess::takeLine(std::string line, LineScan& scan)
{
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    size_t first = 0;
    while (first < line.size() && isBlank(line[first]))
        ++first;
    const std::string_view text = std::string_view(line).substr(first);
    if (text.starts_with(kProgressMarker)) {
        scan.value = leadingNumber(text.substr(kProgressMarker.size()));
        scan.progress = true;
        return;
    }
    if (text.starts_with(kFinishedText)) {
        scan.finished = true;
        return;
    }
    if (text.starts_with(kWarningMarker)) {
        std::string warning = plainLine(text.substr(kWarningMarker.size()), kMaxMessage);
        if (!warning.empty() && _warnings.size() < kMaxWarnings)
            _warnings.push_back(std::move(warning));
        return;
    }
    const bool error = text.starts_with(kErrorMarker);
    if (!error && _messageIsError)
        return; // an error line outweighs later chatter
    std::string message = plainLine(error ? text.substr(kErrorMarker.size()) : std::string_view(line), kMaxMessage);
    if (message.empty())
        return;
    _message = std::move(message);
    _messageIsError = error;
}
