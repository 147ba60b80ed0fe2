#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace testsupport {

// How a probe process ended (as waitpid reports it) and what it wrote on standard output.
struct ProbeRun {
    int status = 0;
    std::string output;
};

// Runs `program` with one argument in a process of its own whose processor time is limited to `cpuSeconds`
// (it is killed by SIGXCPU past them); probes report their outcome and their peak memory on standard output.
inline ProbeRun runProbe(const char* program, const char* kind, const std::string& path, rlim_t cpuSeconds)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return {-1, "no pipe"};
    const pid_t child = fork();
    if (child == 0) {
        const rlimit cpu{cpuSeconds, cpuSeconds + 1};
        setrlimit(RLIMIT_CPU, &cpu);
        dup2(pipeEnds[1], STDOUT_FILENO);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        if (kind)
            execl(program, program, kind, path.c_str(), static_cast<char*>(nullptr));
        else
            execl(program, program, path.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeEnds[1]);
    ProbeRun run;
    char buffer[512];
    for (ssize_t got; (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        run.output.append(buffer, static_cast<std::size_t>(got));
    close(pipeEnds[0]);
    waitpid(child, &run.status, 0);
    return run;
}

} // namespace testsupport
