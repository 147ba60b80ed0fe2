#include "SlicerProcess.h"

#include <charconv>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr int kPollWaitMs = 30;
constexpr int kReadAttempts = 10;
constexpr int kReadWaitMs = 100;
constexpr int kTerminateGraceMs = 2000;
constexpr size_t kReadSize = 4095;

// The number at the start of `text`, or 0 when there is none.
float leadingNumber(const std::string& text)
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
    if (!waitForExitEvent(kPollWaitMs))
        return 1;
    reap(0);
    releaseHandles();
    return 0;
}

bool SlicerProcess::waitForExit(int timeoutMs)
{
    if (_pid <= 0)
        return true;
    if (!waitForExitEvent(timeoutMs))
        return false;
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
        _pending.append(buffer, static_cast<size_t>(count));
        return takeCompleteLines(value);
    }
    return false;
}

// Looks at the complete lines waiting: the last progress line counts, else "export finished".
bool SlicerProcess::takeCompleteLines(float& value)
{
    const size_t end = _pending.rfind('\n');
    if (end == std::string::npos)
        return false;
    const std::string lines = _pending.substr(0, end + 1);
    _pending.erase(0, end + 1);

    bool finished = false;
    bool found = false;
    float progress = 0.0f;
    for (size_t start = 0; start < lines.size();) {
        const size_t lineEnd = lines.find('\n', start);
        std::string line = lines.substr(start, lineEnd - start);
        start = lineEnd + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const size_t marker = line.rfind("progress:");
        if (marker != std::string::npos) {
            progress = leadingNumber(line.substr(marker + 9));
            found = true;
        } else if (line.find("export finished") != std::string::npos) {
            finished = true;
        }
    }
    if (found)
        value = progress;
    else if (finished)
        value = 100.0f;
    return found || finished;
}
