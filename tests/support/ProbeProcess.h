#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

namespace testsupport {

// The probe's environment: this process's, and under AddressSanitizer no quarantine of freed blocks, so
// that the probe's peak memory is what its work holds (with the sanitizer's red zones), not the
// quarantine's fill of up to 256 MB. Made before the fork: the child only calls exec.
inline std::vector<std::string> probeEnvironment()
{
    std::vector<std::string> entries;
    for (char** entry = environ; *entry; ++entry)
        entries.emplace_back(*entry);
#if defined(__SANITIZE_ADDRESS__)
    auto asan = std::find_if(entries.begin(), entries.end(),
                             [](const std::string& entry) { return entry.starts_with("ASAN_OPTIONS="); });
    if (asan == entries.end())
        entries.push_back("ASAN_OPTIONS=quarantine_size_mb=0");
    else
        *asan += ":quarantine_size_mb=0";
#endif
    return entries;
}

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
    const std::vector<std::string> environment = probeEnvironment();
    std::vector<char*> envp;
    for (const std::string& entry : environment)
        envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);
    const char* kindArgument = kind ? kind : path.c_str();
    const char* pathArgument = kind ? path.c_str() : nullptr;
    char* const argv[] = {const_cast<char*>(program), const_cast<char*>(kindArgument),
                          const_cast<char*>(pathArgument), nullptr};
    const pid_t child = fork();
    if (child == 0) {
        const rlimit cpu{cpuSeconds, cpuSeconds + 1};
        setrlimit(RLIMIT_CPU, &cpu);
        dup2(pipeEnds[1], STDOUT_FILENO);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        execve(program, argv, envp.data());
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
