#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

// Runs the slicer as a child process with its standard output and error on a pipe, lets the slicing
// worker wait for it in short steps and reads the progress it prints:
//   "progress:<fraction>"  the part of the work done, 0 to 1;
//   "export finished"      the G-code file is complete;
//   "error: <reason>"      why the slicer gives up (any other line is kept as a message too);
//   "warning: <text>"      something the user should know about a job that slices.
// A line is told by its leading word, never by words inside it.
// The program is started from an argument vector, never through a shell.
class SlicerProcess {
public:
    // How the end of the child is noticed: a process descriptor where the kernel has one, else by
    // looking in short steps (older kernels fall back to that by themselves).
    enum class ExitWatch { ProcessDescriptor, Polling };

    explicit SlicerProcess(ExitWatch exitWatch = ExitWatch::ProcessDescriptor) : _exitWatch(exitWatch) {}
    // A runner dropped while its child still runs ends the child, so no slicer outlives its job.
    ~SlicerProcess();
    SlicerProcess(const SlicerProcess&) = delete;
    SlicerProcess& operator=(const SlicerProcess&) = delete;

    // The stand-in slicer beside the running executable.
    static std::string defaultProgram();

    // Starts `program` with `arguments` as its argv (argv[0] included); true when it runs. On failure
    // the runner is back in its initial state.
    bool start(const std::string& program, const std::vector<std::string>& arguments);

    // Waits up to 30 ms for the exit: 1 while running; 0 when it has ended (what is left on the pipe is
    // read for its message, then the pipe and the process are released; the exit status is kept); -1 when
    // there is no process to wait for.
    int poll();

    // Waits up to about a second for output and reads once. True with `value` set when the complete
    // lines read hold a progress line (the last one counts; a value that is not a number gives 0) or,
    // failing that, "export finished" (100). A line cut by the read waits for its end.
    bool readProgress(float& value);

    // The slicer's last "error:" line without its marker, else its last line that is neither progress nor
    // the finished text; at most kMaxMessage bytes, control characters made blanks. Empty when none.
    const std::string& message() const { return _message; }
    static constexpr size_t kMaxMessage = 300;
    // The slicer's "warning:" lines in the order written, without their marker, each bounded and plain as the
    // message; at most kMaxWarnings (later ones are dropped). Empty when none.
    const std::vector<std::string>& warnings() const { return _warnings; }
    // Room for one warning about each letter of the longest text a build admits, twice over.
    static constexpr size_t kMaxWarnings = 1000;

    // The exit code once the child has been reaped (-1 before, or when it ended by a signal).
    int exitCode() const { return _exitCode; }
    // Waits until the child has ended or the time is up; true when it has ended (then as poll gives 0), or
    // when there is no process.
    bool waitForExit(int timeoutMs);
    // Asks the child to stop (SIGTERM), kills it after two seconds, and reaps it.
    void terminate();

    pid_t pid() const { return _pid; }
    bool isRunning() const { return _pid > 0; }

private:
    struct LineScan {
        bool progress = false;
        bool finished = false;
        float value = 0.0f;
    };

    bool waitForExitEvent(int timeoutMs);
    void reap(int options);
    void releaseHandles();
    void readRest();
    void takeOutput(const char* bytes, size_t count, LineScan& scan);
    void takeLine(std::string line, LineScan& scan);

    ExitWatch _exitWatch;
    pid_t _pid = -1;
    int _pidFd = -1;
    int _readFd = -1;
    int _exitCode = -1;
    std::string _pending; // bytes of a line not yet ended, at most kMaxLine
    bool _messageIsError = false;
    std::string _message;
    std::vector<std::string> _warnings;
};
